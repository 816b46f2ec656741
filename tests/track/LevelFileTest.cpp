/*
 * Feeds small JSON levels to the level parser, checker and warner and verifies the reports they
 * leave in a ContentErrors. Most cases start from one valid text, kGood, and change a single thing
 * through Edit, so a report can be traced to that change. ParseLevelJson looks at the text alone;
 * CheckLevelGeometry also needs the template built from the parsed level, and so runs only after a
 * parse without errors. The GameContent tests at the end load whole content folders and check a
 * level against the game's settings.
 */
#include "track/LevelFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/GameContent.h"
#include "track/LevelBuilder.h"
#include "track/LevelChecker.h"

namespace tp {
namespace {

// A valid two-track level; each broken case below edits one thing of it.
const char* kGood = R"({
  "name": "Good", "playerColor": "ORANGE", "playerPointCount": 1,
  "tracks": [
    {"id": "main", "points": [[-3, 0, 0], [0, 0, 0], [3, 0, 0]]},
    {"id": "loop", "closed": true, "points": [[0, 0, 0], [1, 1, 0], [0, 2, 0], [-1, 1, 0]]}
  ],
  "junctions": [[["main", 1], ["loop", 0]]],
  "portals": [{"at": ["main", 1], "neightbour": 1}, {"at": ["loop", 0], "neightbour": 0}],
  "startPoints": [{"color": "RED", "track": "main", "distance": 1.0}]
})";

// Replaces only the first occurrence of `from`, so a pattern must be long enough to hit the
// intended place. A pattern that is not found fails the test but still returns the text unchanged;
// without that check, a changed kGood could leave a case testing the valid level.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(LevelFile, AGoodLevelParsesWithoutErrors) {
    ContentErrors errors;
    LevelFile level = ParseLevelJson(kGood, "levels/good.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_EQ(level.tracks.size(), 2u);
    // Track ids are resolved to indices while parsing: "loop" is the second track, so ["loop", 0]
    // becomes {1, 0}.
    EXPECT_EQ(level.junctions[0][1], (LevelFile::PointRef{1, 0}));
    EXPECT_FALSE(level.tutorialPoints.has_value());
}

// Each path leads from the root of the JSON to the faulty value, with array positions counted from
// 0. /junctions/0/1/1 is the first junction, its second entry, and in that entry the control point
// number, which is 9 in the broken text.
TEST(LevelFile, BrokenFilesGiveTheKindAndPlaceOfEachError) {
    struct Case {
        std::string text;
        ContentErrorKind kind;
        std::string path;
    };
    const std::string g = kGood;
    // The three closing brackets in the "loop" pattern single out the junction, since the portal
    // at the same point has only one there. Likewise "neightbour": 1} matches the first portal
    // alone.
    const Case cases[] = {
        {"{\"name\": ", ContentErrorKind::Syntax, ""},
        {Edit(g, "\"ORANGE\"", "\"TEAL\""), ContentErrorKind::UnknownReference, "/playerColor"},
        {Edit(g, "\"track\": \"main\"", "\"track\": \"lop\""), ContentErrorKind::UnknownReference,
         "/startPoints/0/track"},
        {Edit(g, "[\"loop\", 0]]]", "[\"loop\", 9]]]"), ContentErrorKind::OutOfRange,
         "/junctions/0/1/1"},
        {Edit(g, "[\"loop\", 0]]]", "[\"main\", 1]]]"), ContentErrorKind::Duplicate,
         "/junctions/0/1"},
        {Edit(g, "\"neightbour\": 1}", "\"neightbour\": 7}"), ContentErrorKind::UnknownReference,
         "/portals/0/neightbour"},
        {Edit(g, "\"neightbour\": 1}", "\"neightbour\": 0}"), ContentErrorKind::Inconsistent,
         "/portals/0/neightbour"},
        {Edit(g, "{\"at\": [\"loop\", 0]", "{\"at\": [\"main\", 1]"), ContentErrorKind::Duplicate,
         "/portals/1/at"},
        {Edit(g, "\"playerPointCount\": 1", "\"playerPointCount\": 0"),
         ContentErrorKind::OutOfRange, "/playerPointCount"},
        {Edit(g, "\"distance\": 1.0", "\"distance\": 60"), ContentErrorKind::OutOfRange,
         "/startPoints/0/distance"},
        {Edit(g, "[0, 0, 0], [3, 0, 0]]", "[0, 0, 0], [0, 0, 0]]"), ContentErrorKind::Geometry,
         "/tracks/0/points/2"},
        {Edit(g, "[[-3, 0, 0], [0, 0, 0], [3, 0, 0]]", "[[-3, 0, 0]]"),
         ContentErrorKind::OutOfRange, "/tracks/0/points"},
        {Edit(g, "[-1, 1, 0]]", "[-1, 1, 0.5]]"), ContentErrorKind::OutOfRange,
         "/tracks/1/points/3"},
        {Edit(g, "\"id\": \"loop\"", "\"id\": \"main\""), ContentErrorKind::Duplicate,
         "/tracks/1/id"},
        {Edit(g, "\"playerPointCount\": 1", "\"playerPointCount\": 1, \"tutorialLevel\": true"),
         ContentErrorKind::Missing, "/tutorialPoints"},
        {Edit(g, "\"track\": \"main\", \"distance\": 1.0",
              "\"position\": [0, 5, 0], \"track\": \"main\""),
         ContentErrorKind::Inconsistent, "/startPoints/0"},
        {Edit(g, "[[0, 0, 0], [1, 1, 0], [0, 2, 0], [-1, 1, 0]]",
              "[[0, 0, 0], [0.1, 0.1, 0], [0, 0.2, 0]]"),
         ContentErrorKind::Geometry, "/tracks/1/points"},
        {Edit(g, "\"tracks\": [", "\"tracks\": [], \"x\": ["), ContentErrorKind::OutOfRange,
         "/tracks"},
        {Edit(g, "[\"main\", 1], [\"loop\", 0]]]", "[\"main\", 2], [\"loop\", 0]]]"),
         ContentErrorKind::Geometry, "/junctions/0/1"},
        {Edit(g, "{\"at\": [\"main\", 1]", "{\"at\": [\"main\", 0]"),
         ContentErrorKind::Inconsistent, "/portals/0/at"},
        {Edit(g, "\"playerPointCount\": 1",
              "\"playerPointCount\": 2, \"tutorialLevel\": true, \"tutorialPoints\": "
              "[{\"track\": \"main\", \"distance\": 4}]"),
         ContentErrorKind::OutOfRange, "/tutorialPoints"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        ParseLevelJson(c.text, "levels/bad.json", errors);
        // Asks only that the expected error is among those reported, because one edit may upset
        // more than one rule.
        EXPECT_TRUE(errors.Has(c.kind, c.path))
            << "want " << ContentErrorKindName(c.kind) << " at " << c.path << ", got:\n"
            << errors.ToString();
        for (const auto& e : errors.all()) EXPECT_EQ(e.file, "levels/bad.json");
    }
}

// Pins the full wording for one mistyped track id: file, path, the unknown name, then the ids that
// exist in file order. The parser takes the file name just as the caller gives it.
TEST(LevelFile, ErrorsNameTheFileThePathAndTheChoices) {
    ContentErrors errors;
    ParseLevelJson(Edit(kGood, "\"track\": \"main\"", "\"track\": \"lop\""),
                   "content/levels/loop.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.all()[0].ToString(),
              "content/levels/loop.json: /startPoints/0/track: unknown track \"lop\" (tracks: "
              "main, loop)");
}

// Two unrelated mistakes, a colour and a portal index, must give exactly two errors: the parser
// goes on after the first and adds no follow-up errors.
TEST(LevelFile, AllErrorsOfAFileAreReportedTogether) {
    ContentErrors errors;
    std::string text = Edit(kGood, "\"ORANGE\"", "\"TEAL\"");
    text = Edit(text, "\"neightbour\": 1}", "\"neightbour\": 5}");
    ParseLevelJson(text, "levels/bad.json", errors);
    EXPECT_EQ(errors.size(), 2u) << errors.ToString();
}

// A misspelt member must be an error instead of being ignored, or "Closed" would quietly leave the
// loop open. The cases cover the level itself, a track, a portal, a start point, a decoration and
// a tutorial point, and each must suggest the nearest known name.
TEST(LevelFile, EveryObjectReportsAnUnknownMemberWithTheNameMeant) {
    struct Case {
        std::string text;
        std::string path;
        std::string says;
    };
    const std::string g = kGood;
    const Case cases[] = {
        {Edit(g, "\"closed\": true", "\"Closed\": true"), "/tracks/1/Closed",
         "did you mean \"closed\"?"},
        {Edit(g, "\"name\": \"Good\"", "\"name\": \"Good\", \"nmae\": 1"), "/nmae",
         "did you mean \"name\"?"},
        {Edit(g, "{\"at\": [\"loop\", 0], \"neightbour\": 0}",
              "{\"at\": [\"loop\", 0], \"neighbor\": 0}"),
         "/portals/1/neighbor", "did you mean \"neighbour\"?"},
        {Edit(g, "\"color\": \"RED\"", "\"color\": \"RED\", \"colour\": \"RED\""),
         "/startPoints/0/colour", "did you mean \"color\"?"},
        {Edit(
             g, "\"startPoints\"",
             "\"decorations\": [{\"position\": [0, 9, 0], \"sizes\": [1, 1, 1]}], \"startPoints\""),
         "/decorations/0/sizes", "did you mean \"size\"?"},
        {Edit(g, "\"playerPointCount\": 1",
              "\"playerPointCount\": 1, \"tutorialLevel\": true, "
              "\"tutorialPoints\": [{\"track\": \"main\", \"distance\": 1, \"dist\": 2}]"),
         "/tutorialPoints/0/dist", "did you mean \"distance\"?"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        ParseLevelJson(c.text, "levels/bad.json", errors);
        ASSERT_TRUE(errors.Has(ContentErrorKind::UnknownMember, c.path)) << c.path << "\n"
                                                                         << errors.ToString();
        EXPECT_NE(errors.ToString().find(c.says), std::string::npos) << errors.ToString();
    }
    ContentErrors fine;
    // The first brace is that of the whole level, so $schema becomes a top-level member, the one
    // extra name here that must pass without an error.
    ParseLevelJson(Edit(g, "{", "{\"$schema\": \"../schema/level.schema.json\", "),
                   "levels/good.json", fine);
    EXPECT_TRUE(fine.empty()) << fine.ToString();
}

// 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value. Forced into a signed
// integer it would turn into -1, and the message would show a number the author of the level never
// wrote.
TEST(LevelFile, AHugeControlPointIndexIsReportedAsWritten) {
    ContentErrors errors;
    ParseLevelJson(Edit(kGood, "[\"loop\", 0]]]", "[\"loop\", 18446744073709551615]]]"),
                   "levels/bad.json", errors);
    ASSERT_TRUE(errors.Has(ContentErrorKind::OutOfRange, "/junctions/0/1/1")) << errors.ToString();
    EXPECT_NE(errors.ToString().find("control point 18446744073709551615 is out of range"),
              std::string::npos)
        << errors.ToString();
}

// A generated list of `n` copies of `item` (with {i} replaced by the index), comma-separated.
std::string Repeat(std::size_t n, const std::string& item) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // JSON allows no comma after the last element, so the separator goes before each copy but
        // the first.
        if (i) out += ", ";
        std::string one = item;
        // Replaces every {i} of the copy, as an item may hold several. The digits put in never
        // contain {i}, so the loop ends. Repeat(2, "[{i}, 0, 0]") gives "[0, 0, 0], [1, 0, 0]".
        for (auto at = one.find("{i}"); at != std::string::npos; at = one.find("{i}"))
            one.replace(at, 3, std::to_string(i));
        out += one;
    }
    return out;
}

TEST(LevelFile, SizesAndCountsBeyondAnyPlayableLevelAreErrors) {
    struct Case {
        std::string text;
        std::string path;
    };
    const std::string g = kGood;
    // 160 points that swing between y = 0 and y = 5 at every half unit of x. The 159 straight legs
    // are about 5.02 each, near 799 units in all, though no point lies further out than x = 79.5.
    const std::string zigzag = "[" + Repeat(80, "[{i}, 0, 0], [{i}.5, 5, 0]") + "]";
    // The cases go too far in different ways: coordinates, sizes, numbers of entries and lengths.
    // Seventy short tracks are many, while fifty tracks of 100 units each add up to 5000. The
    // start point case has 1026 entries, 1025 copies and the original. New tracks go in front of
    // kGood's own, which junctions and portals still find by id.
    const Case cases[] = {
        {Edit(g, "[-3, 0, 0]", "[-1e6, 0, 0]"), "/tracks/0/points/0"},
        {Edit(g, "[-3, 0, 0]", "[-3, 1e30, 0]"), "/tracks/0/points/0"},
        {Edit(g, "\"track\": \"main\", \"distance\": 1.0", "\"position\": [2e7, 0, 0]"),
         "/startPoints/0/position"},
        {Edit(g, "\"startPoints\"",
              "\"decorations\": [{\"position\": [0, 1e8, 0]}], \"startPoints\""),
         "/decorations/0/position"},
        {Edit(g, "\"startPoints\"",
              "\"decorations\": [{\"position\": [0, 9, 0], \"size\": [1e9, 1, 1]}], "
              "\"startPoints\""),
         "/decorations/0/size"},
        {Edit(g, "\"startPoints\"",
              "\"decorations\": [" + Repeat(700, "{\"position\": [0, 9, 0]}") +
                  "], \"startPoints\""),
         "/decorations"},
        {Edit(g, "[[-3, 0, 0], [0, 0, 0], [3, 0, 0]]", "[" + Repeat(300, "[{i}, 0, 0]") + "]"),
         "/tracks/0/points"},
        {Edit(g, "[[-3, 0, 0], [0, 0, 0], [3, 0, 0]]", zigzag), "/tracks/0/points"},
        {Edit(g, "\"tracks\": [",
              "\"tracks\": [" +
                  Repeat(70, "{\"id\": \"t{i}\", \"points\": [[-3, {i}, 0], [3, {i}, 0]]}") + ", "),
         "/tracks"},
        {Edit(g, "\"tracks\": [",
              "\"tracks\": [" +
                  Repeat(50, "{\"id\": \"t{i}\", \"points\": [[-50, 0, 0], [50, 0.{i}, 0]]}") +
                  ", "),
         "/tracks"},
        {Edit(g, "{\"color\": \"RED\"",
              Repeat(1025, "{\"color\": \"RED\", \"track\": \"main\", \"distance\": 1}") +
                  ", {\"color\": \"RED\""),
         "/startPoints"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        ParseLevelJson(c.text, "levels/big.json", errors);
        bool found = false;
        for (const ContentError& e : errors.all())
            found = found || (e.kind == ContentErrorKind::OutOfRange && e.path == c.path);
        // The report can be very long for such input, so only its first 2000 characters are
        // printed.
        EXPECT_TRUE(found) << c.path << "\n" << errors.ToString().substr(0, 2000);
    }
    // At the limits a level is still fine.
    ContentErrors fine;
    // Only the first point moves, so main now spans 103 units in x, and the start point at
    // distance 1.0 is still on it.
    ParseLevelJson(Edit(g, "[-3, 0, 0]", "[-100, 0, 0]"), "levels/edge.json", fine);
    EXPECT_TRUE(fine.empty()) << fine.ToString();
}

// An array far beyond its limit is refused at once, whatever its entries: reading and checking
// it take time in proportion to its length (a parse that went back over the array at every
// entry took minutes for 400,000 start points).
TEST(LevelFile, AnArrayFarBeyondItsLimitIsRefusedWithOneError) {
    const std::string g = kGood;
    const std::string startPoint = "{\"color\": \"RED\", \"track\": \"main\", \"distance\": 1}";
    const std::string decoration = "{\"position\": [0, 9, 0]}";
    std::string startPoints, decorations;
    // The start points keep a comma after each copy because kGood's own entry follows them, making
    // 200,001. The decorations fill a list of their own, so their last copy must have none.
    for (int i = 0; i < 200000; ++i) {
        startPoints += startPoint + ", ";
        decorations += decoration + (i + 1 < 200000 ? ", " : "");
    }
    const std::pair<std::string, std::string> cases[] = {
        {Edit(g, "{\"color\": \"RED\"", startPoints + "{\"color\": \"RED\""), "/startPoints"},
        {Edit(g, "\"startPoints\"", "\"decorations\": [" + decorations + "], \"startPoints\""),
         "/decorations"},
    };
    for (const auto& [text, path] : cases) {
        ContentErrors errors;
        ParseLevelJson(text, "levels/big.json", errors);
        // One error for the whole array, not one for each entry, and its path is that of the
        // array.
        ASSERT_EQ(errors.size(), 1u) << errors.ToString().substr(0, 2000);
        EXPECT_EQ(errors.all()[0].path, path);
        EXPECT_NE(errors.all()[0].message.find("at most"), std::string::npos)
            << errors.all()[0].message;
    }
}

// A start point given by position parses without errors wherever it lies; only the check against
// the built tracks can tell that (0, 5, 0) is on none of them. The highest control point of the
// loop is at y = 2. The unedited level must pass the same check.
TEST(LevelChecker, StartPointsMustSitOnTheirTrack) {
    ContentErrors errors;
    const std::string off =
        Edit(kGood, "\"track\": \"main\", \"distance\": 1.0", "\"position\": [0, 5, 0]");
    auto level = std::make_shared<const LevelFile>(ParseLevelJson(off, "levels/off.json", errors));
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    auto tmpl = MakeLevelTemplate(level, LevelLook{});
    CheckLevelGeometry(*level, *tmpl, errors);
    EXPECT_TRUE(errors.Has(ContentErrorKind::Geometry, "/startPoints/0")) << errors.ToString();

    ContentErrors fine;
    auto good = std::make_shared<const LevelFile>(ParseLevelJson(kGood, "levels/good.json", fine));
    CheckLevelGeometry(*good, *MakeLevelTemplate(good, LevelLook{}), fine);
    EXPECT_TRUE(fine.empty()) << fine.ToString();
}

// Covers both ways to place a start point, by track and distance and by position; (0, 2, 0) is a
// control point of the loop. The new BLUE point is second in the list, hence /startPoints/1, and
// RED on the active main track must add no error.
TEST(LevelChecker, AStartPointOnAnInactiveTrackIsAnErrorThatSaysSo) {
    const std::string inactive =
        Edit(kGood, "\"closed\": true", "\"closed\": true, \"active\": false");
    for (const char* place :
         {"\"track\": \"loop\", \"distance\": 1.5", "\"position\": [0, 2, 0]"}) {
        const std::string text =
            Edit(inactive, "\"distance\": 1.0}",
                 "\"distance\": 1.0}, {\"color\": \"BLUE\", " + std::string(place) + "}");
        ContentErrors errors;
        auto level =
            std::make_shared<const LevelFile>(ParseLevelJson(text, "levels/off.json", errors));
        ASSERT_TRUE(errors.empty()) << errors.ToString();
        CheckLevelGeometry(*level, *MakeLevelTemplate(level, LevelLook{}), errors);
        ASSERT_EQ(errors.size(), 1u) << place << "\n" << errors.ToString();
        EXPECT_EQ(errors.all()[0].ToString(),
                  "levels/off.json: /startPoints/1: start point lies on track \"loop\", which is "
                  "inactive "
                  "(\"active\": false) and takes no balls");
    }
}

// Warnings are kept apart from errors: after WarnAboutLevel the error list must still be empty, so
// a level with warnings remains playable. No template is needed here, just the parsed file.
TEST(LevelChecker, WarnsOfStartPointsThatPlayButAreMostLikelyMistakes) {
    struct Case {
        std::string text;
        std::string path;  // "" for no warning
        std::string says;
    };
    const std::string g = kGood;
    // The cases lie on both sides of the tolerance: start points 0.1 apart count as the same spot,
    // 0.3 apart do not. Main starts at x = -3, so distance 3.0 is the junction at the origin, and
    // a position 0.05 beside it still counts as on it.
    const Case cases[] = {
        {g, "", ""},
        {Edit(g, "\"color\": \"RED\"", "\"color\": \"ORANGE\""), "/startPoints/0/color",
         "the player's colour ORANGE"},
        {Edit(g, "\"distance\": 1.0}",
              "\"distance\": 1.0}, {\"color\": \"BLUE\", \"track\": \"main\", \"distance\": 1.1}"),
         "/startPoints/1", "on the spot of the start point at /startPoints/0"},
        {Edit(g, "\"distance\": 1.0}",
              "\"distance\": 1.0}, {\"color\": \"BLUE\", \"track\": \"main\", \"distance\": 1.3}"),
         "", ""},
        {Edit(g, "\"distance\": 1.0", "\"distance\": 3.0"), "/startPoints/0",
         "on a junction point"},
        {Edit(g, "\"track\": \"main\", \"distance\": 1.0", "\"position\": [0.05, 0, 0]"),
         "/startPoints/0", "on a junction point"},
        // An inactive start point takes no part in the match.
        {Edit(g, "\"color\": \"RED\"", "\"color\": \"ORANGE\", \"active\": false"), "", ""},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        const LevelFile level = ParseLevelJson(c.text, "levels/w.json", errors);
        ASSERT_TRUE(errors.empty()) << errors.ToString();
        WarnAboutLevel(level, errors);
        EXPECT_TRUE(errors.empty());
        if (c.path.empty()) {
            EXPECT_TRUE(errors.warnings().empty()) << errors.Report();
            // Without a warning there is no first entry to read below.
            continue;
        }
        ASSERT_EQ(errors.warnings().size(), 1u) << c.text << "\n" << errors.Report();
        EXPECT_EQ(errors.warnings()[0].path, c.path);
        EXPECT_NE(errors.warnings()[0].message.find(c.says), std::string::npos) << errors.Report();
    }
}

TEST(GameContent, ShippedAndFixtureContentLoadWithoutErrors) {
    for (const char* dir : {TP_SOURCE_CONTENT_DIR, TP_FIXTURES_DIR}) {
        ContentErrors errors;
        ContentSet set = LoadContent(dir, errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        EXPECT_GE(set.levels.size(), 2u);
        // A file listed in both lists is one template.
        for (int r : set.randLevels) EXPECT_LT(r, static_cast<int>(set.levelFiles.size()));
    }
}

// The fixture's game file is changed in memory and only parsed, so no pool of 100,000,000 balls is
// ever built. Both counts must be reported, which means the first bad pool does not end the check.
TEST(GameContent, PoolCountsAreBounded) {
    nlohmann::json game =
        nlohmann::json::parse(std::ifstream(std::string(TP_FIXTURES_DIR) + "/game.json"));
    game["pools"]["ball"]["poolCount"] = 100000000;
    game["pools"]["volumeMesh"]["poolCount"] = 1000000;
    ContentErrors errors;
    ParseGameContent(game, TP_FIXTURES_DIR, "content/game.json", errors);
    EXPECT_TRUE(errors.Has(ContentErrorKind::OutOfRange, "/pools/ball/poolCount"))
        << errors.ToString();
    EXPECT_TRUE(errors.Has(ContentErrorKind::OutOfRange, "/pools/volumeMesh/poolCount"))
        << errors.ToString();
}

// The game settings and the level are each valid alone, but no longer fit together once the copy
// of the settings is changed. With a pool of 0 start points the level's playerPointCount cannot be
// met, and without RED's material its first start point has no colour to use. Both errors point
// into the level, not the game file.
TEST(GameContent, GameFileChecksSpeedsPoolsAndColours) {
    ContentErrors errors;
    ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
    ASSERT_TRUE(errors.empty());
    GameContent game = set.game;
    game.startPointPool.poolCount = 0;
    game.playerMaterial.Erase(PlayerColor::RED);
    ContentErrors levelErrors;
    CheckLevelAgainstGame(game, set.levelFiles[0], levelErrors);
    EXPECT_TRUE(levelErrors.Has(ContentErrorKind::OutOfRange, "/playerPointCount"));
    EXPECT_TRUE(levelErrors.Has(ContentErrorKind::UnknownReference, "/startPoints/0/color"));
}

}  // namespace
}  // namespace tp
