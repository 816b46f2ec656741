/*
 * Checks the records kept beside the content: that they survive writing and reading, that
 * malformed ones are refused with the path at fault, and that one counts as stale once its stored
 * hash no longer fits. RecordedContent copies the fixtures and writes records with current hashes,
 * so a test starts without warnings, edits files on disk and then calls Stale, which loads
 * everything again. Staleness comes back as warnings, apart from the errors that a bad record
 * gives. The parser tests need no folder and pass JSON straight to ParseLevelRecords.
 */
#include "game/LevelRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// parse throws on a missing or malformed file, so a wrong path ends the test instead of giving an
// empty document.
nlohmann::json Read(const fs::path& p) {
    return nlohmann::json::parse(std::ifstream(p));
}
// An indent of -1 puts the whole document on one line, which is how the reformatting case changes
// a file's spacing but not its values. The stream is a temporary that closes at the end of the
// statement, so the file is complete before the content is loaded again.
void Write(const fs::path& p, const nlohmann::json& j, int indent = 2) {
    std::ofstream(p) << j.dump(indent);
}

// The fixture content in a folder of this test's own, with a record for every listed level.
struct RecordedContent {
    test::TempFolder folder;
    fs::path dir() const { return folder / "content"; }
    // The order matters: the copy must be loaded before its hashes can be taken, and the records
    // are written from them last. The checks are EXPECT because the ASSERT macros return from the
    // function, which a constructor does not allow.
    RecordedContent() {
        fs::copy(TP_FIXTURES_DIR, dir(), fs::copy_options::recursive);
        ContentErrors errors;
        const ContentSet set = LoadContent(dir().string(), errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        LevelRecords records;
        for (const std::string& name : set.levelFileNames) {
            LevelRecord r;
            // Drops the folder and the ending, so "levels/line.json" is recorded under "line".
            // Files of one name in two folders would share a record.
            r.id = LevelId(name);
            r.hash = LevelMatchHash(set, name);
            // This and the values below have exact binary forms, so the test that reads them back
            // can compare floats with EXPECT_EQ. The last two also agree with each other: 1 / 0.25
            // = 4.
            r.best = {{"main", 1.25f}};
            r.marginPercent = 12.5f;
            r.winShare = 0.25f;
            r.expectedTries = 4.0f;
            records.levels[r.id] = r;
        }
        EXPECT_EQ(WriteLevelRecords((dir() / "records.json").string(), records), "");
    }
    ContentSet Load(ContentErrors& errors) const { return LoadContent(dir().string(), errors); }
    // Loads from disk again, so edits made since the constructor count. An edit must leave the
    // content loadable, as loading errors fail the test here. The stale warnings go into a
    // collection of their own, which keeps them apart from anything loading reported.
    std::vector<ContentError> Stale() const {
        ContentErrors errors;
        const ContentSet set = Load(errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        ContentErrors warnings;
        WarnStaleRecords(set, set.records, warnings);
        return warnings.warnings();
    }
};

TEST(LevelRecords, WrittenRecordsReadBackTheSame) {
    RecordedContent c;
    ContentErrors errors;
    const ContentSet set = c.Load(errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_FALSE(set.records.levels.empty());
    const LevelRecord* r = set.records.Find("line");
    // Has to stop the test, because r is dereferenced in the lines below.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hash, LevelMatchHash(set, "levels/line.json"));
    ASSERT_EQ(r->best.size(), 1u);
    EXPECT_EQ(r->best[0].track, "main");
    EXPECT_EQ(r->best[0].distance, 1.25f);
    EXPECT_EQ(r->marginPercent, 12.5f);
    EXPECT_EQ(r->expectedTries, 4.0f);
    EXPECT_EQ(set.records.Find("levels/line.json"), nullptr);  // ids have no folder or ending
    EXPECT_TRUE(c.Stale().empty());
}

// What the hash covers: the level and the match's tuning, never the HUD, the lists or the looks,
// and never the spacing of a file.
TEST(LevelRecords, RecordGoesStaleOnlyWhenTheMatchCanChange) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> edit;
        // Whether the edit must make the record of "line" stale. That level stands for the rest,
        // as the edits touch either its own file or one that the levels share.
        bool stale;
    };
    const std::vector<Case> cases = {
        {"level reformatted",
         [](const fs::path& d) { Write(d / "levels/line.json", Read(d / "levels/line.json"), -1); },
         false},
        {"lists reordered",
         [](const fs::path& d) {
             auto g = Read(d / "game.json");
             // Reverses the order in which levels are played without touching a level file, so the
             // hashes must stay the same.
             std::reverse(g["levels"].begin(), g["levels"].end());
             Write(d / "game.json", g);
         },
         false},
        {"camera and looks",
         [](const fs::path& d) {
             auto g = Read(d / "game.json");
             g["camera"]["fieldOfView"] = 41.0;
             g["levelPicker"] = true;
             Write(d / "game.json", g);
         },
         false},
        {"a HUD text",
         [](const fs::path& d) { std::ofstream(d / "hud.json", std::ios::app) << "\n"; }, false},
        {"a start point moved",
         [](const fs::path& d) {
             auto l = Read(d / "levels/line.json");
             // Adds to the fixture's own value, so the distance changes whatever it is.
             l["startPoints"][0]["distance"] = l["startPoints"][0]["distance"].get<double>() + 0.5;
             Write(d / "levels/line.json", l);
         },
         true},
        {"the tuning",
         [](const fs::path& d) {
             auto g = Read(d / "game.json");
             // Scales the fixture's value, so this case needs a start speed other than 0.
             g["controller"]["startSpeed"] = g["controller"]["startSpeed"].get<double>() * 1.1;
             Write(d / "game.json", g);
         },
         true},
        {"mesh settings",
         [](const fs::path& d) {
             auto g = Read(d / "game.json");
             // Read and stored as an int, so the setting keeps its type and just its value
             // changes.
             g["meshSettings"]["resolution"] = g["meshSettings"]["resolution"].get<int>() + 1;
             Write(d / "game.json", g);
         },
         true},
        {"a pool",
         [](const fs::path& d) {
             auto g = Read(d / "game.json");
             g["pools"]["ball"]["speed"] = g["pools"]["ball"]["speed"].get<double>() + 0.5;
             Write(d / "game.json", g);
         },
         true},
    };
    for (const Case& k : cases) {
        // A new copy for each case, so the edits do not add up.
        RecordedContent c;
        k.edit(c.dir());
        const auto warnings = c.Stale();
        bool lineStale = false;
        for (const ContentError& w : warnings)
            if (w.path == "/levels/line/hash") {
                lineStale = true;
                EXPECT_NE(w.message.find("the record of \"line\" is stale"), std::string::npos)
                    << w.message;
            }
        EXPECT_EQ(lineStale, k.stale) << k.what;
        // Only a change of game.json's tuning makes other levels stale too.
        if (!k.stale) {
            // The message is built only when the expectation fails, which means there is a
            // warning, so warnings[0] exists whenever it is read.
            EXPECT_TRUE(warnings.empty()) << k.what << ": " << warnings[0].ToString();
        }
    }
}

TEST(LevelRecords, ListedLevelWithoutRecordIsWarned) {
    RecordedContent c;
    auto doc = Read(c.dir() / "records.json");
    // A missing record is reported at the level, "/levels/loop", while a stale one is reported at
    // its hash member. Exactly one warning shows that the other records still fit.
    doc["levels"].erase("loop");
    Write(c.dir() / "records.json", doc);
    const auto warnings = c.Stale();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].path, "/levels/loop");
    EXPECT_NE(warnings[0].message.find("no record for \"loop\""), std::string::npos);
}

TEST(LevelRecords, BadRecordsAreErrorsNamingThePath) {
    // A record that parses without errors. Each case below changes or removes one member, so an
    // error can be traced to that change.
    const nlohmann::json good = {{"hash", "0123456789abcdef"},
                                 {"best", {{{"track", "a"}, {"distance", 1.5}}}},
                                 {"marginPercent", 12.0},
                                 {"winShare", 0.5},
                                 {"expectedTries", 2.0}};
    struct Case {
        const char* member;
        nlohmann::json value;  // null: the member removed
        const char* path;
        ContentErrorKind kind;
    };
    // The bounds show in the values: hash digits must be lower case, a share may not exceed 1,
    // expected tries may not fall below 1, and a distance may not be negative. The text "12" is
    // not turned into a number.
    const std::vector<Case> cases = {
        {"hash", "0123456789ABCDEF", "/levels/x/hash", ContentErrorKind::OutOfRange},
        {"hash", nullptr, "/levels/x/hash", ContentErrorKind::Missing},
        {"winShare", 1.5, "/levels/x/winShare", ContentErrorKind::OutOfRange},
        {"expectedTries", 0.5, "/levels/x/expectedTries", ContentErrorKind::OutOfRange},
        {"best",
         {{{"track", "a"}, {"distance", -1}}},
         "/levels/x/best/0/distance",
         ContentErrorKind::OutOfRange},
        {"best",
         {{{"track", "a"}, {"dist", 1}}},
         "/levels/x/best/0/dist",
         ContentErrorKind::UnknownMember},
        {"marginPercent", "12", "/levels/x/marginPercent", ContentErrorKind::WrongType},
    };
    for (const Case& k : cases) {
        nlohmann::json rec = good;
        if (k.value.is_null())
            rec.erase(k.member);
        else
            rec[k.member] = k.value;
        ContentErrors errors;
        // The nested braces build {"levels": {"x": rec}}, since nlohmann::json reads a list of
        // pairs that start with a string as an object. That is where "/levels/x" in the paths
        // comes from.
        ParseLevelRecords({{"levels", {{"x", rec}}}}, "content/records.json", errors);
        EXPECT_TRUE(errors.Has(k.kind, k.path)) << k.member << ": " << errors.ToString();
        for (const ContentError& e : errors.all()) EXPECT_EQ(e.file, "content/records.json");
    }
    // A null expectedTries goes with a winShare of 0, and only with it.
    for (const auto& [share, tries, ok] :
         std::vector<std::tuple<float, nlohmann::json, bool>>{{0.0f, nullptr, true},
                                                              {0.5f, nullptr, false},
                                                              {0.0f, 3.0, false},
                                                              {0.5f, 2.0, true}}) {
        // Both members are overwritten in each round, so the values in good do not matter here.
        // The pair 0.5 and 2.0 passes and fits 1 / 0.5 = 2.
        nlohmann::json rec = good;
        rec["winShare"] = share;
        rec["expectedTries"] = tries;
        ContentErrors errors;
        ParseLevelRecords({{"levels", {{"x", rec}}}}, "records.json", errors);
        EXPECT_EQ(errors.empty(), ok) << share << " " << tries << ": " << errors.ToString();
    }
}

// These quotients are exact in float, so EXPECT_EQ will do. A share of 0 gives no value instead of
// a division by zero, which matches the null that a record holds in that case.
TEST(LevelRecords, ExpectedTriesIsOneOverTheWinShare) {
    EXPECT_EQ(ExpectedTries(0.25f), 4.0f);
    EXPECT_EQ(ExpectedTries(1.0f), 1.0f);
    EXPECT_FALSE(ExpectedTries(0.0f).has_value());
    EXPECT_EQ(LevelId("levels/the-fork.json"), "the-fork");
}

}  // namespace
}  // namespace tp
