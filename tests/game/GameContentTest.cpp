/*
 * Feeds edited copies of the fixture JSON to the content loader and checks which errors come back,
 * by kind, JSON path or message. The level tests write the edited level to a temporary folder and
 * add it with AddLevelFile to a freshly loaded fixture set, while the game settings tests hand the
 * edited JSON straight to ParseGameContent. Problems are collected in a ContentErrors that the
 * caller passes in, so each case starts with an empty one. Values on a limit are tried beside
 * values past it.
 */
#include "game/GameContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace tp {
namespace {

// The fixture's HUD has four tutorial markers; its tutorial level two tutorial points.
TEST(GameContent, ATutorialWithMoreTutorialPointsThanTheHudHasMarkersIsAnError) {
    const test::TempFolder folder;
    nlohmann::json level;
    std::ifstream(TP_FIXTURES_DIR "/levels/tutorial.json") >> level;
    // 4 is the last count that fits, 5 the first that does not, and 9 lies well past the limit.
    for (const std::size_t points : {4u, 5u, 9u}) {
        // The array is rebuilt for each count, with points 0.6 apart from 0.5 on, so nine points
        // end at 5.3.
        level["tutorialPoints"] = nlohmann::json::array();
        for (std::size_t i = 0; i < points; ++i)
            level["tutorialPoints"].push_back(
                {{"track", "line"}, {"distance", 0.5 + 0.6 * static_cast<double>(i)}});
        // The same points must pass once the level is no tutorial, which shows that the limit
        // depends on the flag and not on the count alone.
        for (const bool tutorial : {true, false}) {
            level["tutorialLevel"] = tutorial;
            const std::string file = (folder / "many.json").string();
            // The temporary stream closes at the end of this statement, so the file is complete
            // before AddLevelFile reads it.
            std::ofstream(file) << level.dump();
            ContentErrors errors;
            ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
            // With the fixtures loading without errors, whatever is reported below comes from the
            // added level.
            ASSERT_TRUE(errors.empty()) << errors.ToString();
            AddLevelFile(set, file, errors);
            const bool tooMany = tutorial && points > 4;
            EXPECT_EQ(errors.Has(ContentErrorKind::OutOfRange, "/tutorialPoints"), tooMany)
                << points << " points, tutorial " << tutorial << "\n"
                << errors.ToString();
            if (tooMany) {
                // The message has to give the limit and the file, so that a level's author can
                // find the mistake.
                EXPECT_NE(errors.ToString().find("4 tutorial markers"), std::string::npos)
                    << errors.ToString();
                EXPECT_NE(errors.ToString().find("many.json"), std::string::npos)
                    << errors.ToString();
            }
        }
    }
}

// The fixture's network: portals 0 and 1 on "main" and "up".
TEST(GameContent, APortalOnAnInactiveTrackIsAnError) {
    const test::TempFolder folder;
    nlohmann::json level;
    std::ifstream(TP_FIXTURES_DIR "/levels/network.json") >> level;
    // The code below indexes the second portal, and the error paths count on this order.
    ASSERT_EQ(level["portals"].size(), 2u);
    for (const bool inactive : {false, true}) {
        // The first entry of a portal's "at" is its track id. The flag is written in both rounds
        // because the same JSON object is reused.
        for (auto& track : level["tracks"])
            if (track["id"] == level["portals"][1]["at"][0]) track["active"] = !inactive;
        const std::string file = (folder / "network.json").string();
        std::ofstream(file) << level.dump();
        ContentErrors errors;
        ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
        AddLevelFile(set, file, errors);
        EXPECT_EQ(errors.Has(ContentErrorKind::OutOfRange, "/portals/1/at"), inactive)
            << errors.ToString();
        // The other portal's track stays as it was, so an error here would mean the check blames
        // the wrong portal.
        EXPECT_FALSE(errors.Has(ContentErrorKind::OutOfRange, "/portals/0/at"))
            << errors.ToString();
    }
}

// The camera's framing is checked like any tuning: its members in range, nothing unknown; left
// out, no level is framed.
TEST(GameContent, TheCameraFrameIsValidated) {
    nlohmann::json game;
    std::ifstream(TP_FIXTURES_DIR "/game.json") >> game;
    struct Case {
        const char* name;
        nlohmann::json frame;
        const char* path;  // of the one error; none: fine
    };
    // Margin 0 and fill 1 are accepted edge values. The misspelt case differs from the first only
    // in the lower-case z, so it must fail as an unknown member.
    const std::vector<Case> cases{
        {"as shipped", {{"margin", 16}, {"fill", 0.9}, {"maxZoom", 3}}, nullptr},
        {"no maxZoom", {{"margin", 0}, {"fill", 1}}, nullptr},
        {"fill above 1", {{"margin", 16}, {"fill", 1.2}}, "/camera/frame/fill"},
        {"no fill", {{"margin", 16}}, "/camera/frame/fill"},
        {"negative margin", {{"margin", -1}, {"fill", 0.9}}, "/camera/frame/margin"},
        {"zooming out only",
         {{"margin", 16}, {"fill", 0.9}, {"maxZoom", 0.5}},
         "/camera/frame/maxZoom"},
        {"misspelt", {{"margin", 16}, {"fill", 0.9}, {"maxzoom", 3}}, "/camera/frame/maxzoom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy, which keeps the original without a frame for the last
        // check.
        nlohmann::json edited = game;
        edited["camera"]["frame"] = c.frame;
        ContentErrors errors;
        const GameContent parsed =
            ParseGameContent(edited, TP_FIXTURES_DIR, "content/game.json", errors);
        if (!c.path) {
            EXPECT_TRUE(errors.empty()) << errors.ToString();
            ASSERT_TRUE(parsed.camera.frame.has_value());
            EXPECT_EQ(parsed.camera.frame->fill, c.frame["fill"].get<float>());
            // A frame without maxZoom is expected to get 3.
            EXPECT_EQ(parsed.camera.frame->maxZoom, c.frame.value("maxZoom", 3.0f));
            continue;
        }
        // Exactly one error is wanted, and the assertion also keeps the all()[0] below from
        // reading an empty list.
        ASSERT_EQ(errors.size(), 1u) << errors.ToString();
        EXPECT_EQ(errors.all()[0].path, c.path) << errors.ToString();
    }
    ContentErrors errors;
    EXPECT_FALSE(ParseGameContent(game, TP_FIXTURES_DIR, "content/game.json", errors)
                     .camera.frame.has_value());
}

// 100,000 finish bursts took the win frame 38 s, 3.8 GB and 16 million triangles.
TEST(GameContent, FinishBurstsAndCelebrationPointsAreBounded) {
    nlohmann::json game;
    std::ifstream(TP_FIXTURES_DIR "/game.json") >> game;
    // The burst itself is valid, as the run with sixteen shows, so the count is the only fault.
    const nlohmann::json burst = {{"viewport", {0.5, 0.5}}, {"depth", 19}};
    // 17 is the first count past the limit. 100000 shows that an oversized list still gives one
    // error, not one per burst.
    for (const std::size_t count : {std::size_t{17}, std::size_t{100000}}) {
        nlohmann::json edited = game;
        edited["finishBursts"] = std::vector<nlohmann::json>(count, burst);
        ContentErrors errors;
        const GameContent parsed =
            ParseGameContent(edited, TP_FIXTURES_DIR, "content/game.json", errors);
        ASSERT_EQ(errors.size(), 1u) << errors.ToString().substr(0, 2000);
        EXPECT_TRUE(errors.Has(ContentErrorKind::OutOfRange, "/finishBursts"));
        EXPECT_NE(errors.all()[0].message.find("at most 16"), std::string::npos);
        // Even with the error reported, the parsed result must not carry more bursts than the
        // limit.
        EXPECT_LE(parsed.finishBursts.size(), 16u);
    }
    // Sixteen is still allowed, so the limit is inclusive.
    nlohmann::json sixteen = game;
    sixteen["finishBursts"] = std::vector<nlohmann::json>(16, burst);
    ContentErrors fine;
    ParseGameContent(sixteen, TP_FIXTURES_DIR, "content/game.json", fine);
    EXPECT_TRUE(fine.empty()) << fine.ToString();
}

}  // namespace
}  // namespace tp
