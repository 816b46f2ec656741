#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "game/LevelWarnings.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

std::vector<ContentError> WarningsOfLevel(const nlohmann::json& level) {
    const test::TempFolder folder;
    const fs::path file = folder / "warn.json";
    std::ofstream(file) << level.dump();
    ContentErrors errors;
    ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
    const int index = FindOrAddLevelFile(set, file.string(), errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    ContentErrors warnings;
    WarnLevel(set, set.levelFiles[static_cast<std::size_t>(index)], warnings);
    return warnings.warnings();
}

nlohmann::json LevelOf(nlohmann::json tracks) {
    return {{"name", "Warn"},
            {"playerColor", "ORANGE"},
            {"playerPointCount", 1},
            {"tracks", std::move(tracks)},
            {"startPoints", nlohmann::json::array()}};
}

nlohmann::json Line(const char* id, float x0, float y0, float x1, float y1, float z = 0.0f) {
    return {{"id", id}, {"points", {{x0, y0, z}, {x1, y1, z}}}};
}

// The fixtures' camera shows 1080 pixels across the reference screen, 390 points on the phone;
// a finger of 44 points is then about 0.92 world units at the track plane.
TEST(LevelWarnings, ATouchBandNarrowerThanAFingerIsWarnedOf) {
    struct Case {
        float hitWidth;
        bool warned;
    };
    for (const Case c :
         {Case{0.5f, true}, Case{0.9f, true}, Case{0.93f, false}, Case{1.0f, false}}) {
        nlohmann::json track = Line("main", -2.0f, 0.0f, 2.0f, 0.0f);
        track["hitWidth"] = c.hitWidth;
        const auto warnings = WarningsOfLevel(LevelOf(nlohmann::json::array({track})));
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.hitWidth;
        if (c.warned) {
            EXPECT_EQ(warnings[0].path, "/tracks/0/hitWidth");
        }
    }
    // The default touch band is a finger wide.
    EXPECT_TRUE(
        WarningsOfLevel(LevelOf(nlohmann::json::array({Line("main", -2.0f, 0.0f, 2.0f, 0.0f)})))
            .empty());
}

TEST(LevelWarnings, TracksCloserThanAFingerAreWarnedOfExceptWhereTheyCrossOrJoin) {
    const auto close = WarningsOfLevel(LevelOf(nlohmann::json::array(
        {Line("a", -2.0f, 0.0f, 2.0f, 0.0f), Line("b", -2.0f, 0.6f, 2.0f, 0.6f)})));
    ASSERT_EQ(close.size(), 1u);
    EXPECT_NE(close[0].message.find("tracks \"a\" and \"b\""), std::string::npos)
        << close[0].message;
    EXPECT_TRUE(WarningsOfLevel(LevelOf({Line("a", -2.0f, 0.0f, 2.0f, 0.0f),
                                         Line("b", -2.0f, 1.2f, 2.0f, 1.2f)}))
                    .empty());
    // A bridge straight across: close only around the crossing itself.
    EXPECT_TRUE(WarningsOfLevel(LevelOf({Line("a", -2.0f, 0.0f, 2.0f, 0.0f),
                                         Line("b", 0.0f, -3.0f, 0.0f, 3.0f, -0.1f)}))
                    .empty());
    // Two tracks leaving a junction at a right angle.
    nlohmann::json joined = LevelOf(nlohmann::json::array(
        {Line("a", 0.0f, 0.0f, 3.0f, 0.0f), Line("b", 0.0f, 0.0f, 0.0f, 3.0f)}));
    joined["junctions"] = nlohmann::json::array({nlohmann::json::array(
        {nlohmann::json::array({"a", 0}), nlohmann::json::array({"b", 0})})});
    EXPECT_TRUE(WarningsOfLevel(joined).empty());
}

// A level whose "cross" track has its middle control point on the "main" track, with or without
// a junction there; `gap` moves that point off main along y.
std::vector<ContentError> WarningsOf(bool joined, float gap) {
    const test::TempFolder folder;
    nlohmann::json level = {
        {"name", "Warn"},
        {"playerColor", "ORANGE"},
        {"playerPointCount", 1},
        {"tracks",
         {{{"id", "main"}, {"points", {{-2.0, 0.0, 0.0}, {2.0, 0.0, 0.0}}}},
          {{"id", "cross"}, {"points", {{0.0, -2.0, -0.1}, {0.0, gap, -0.1}, {0.0, 2.0, -0.1}}}}}},
        {"startPoints", {{{"color", "RED"}, {"track", "main"}, {"distance", 0.5}}}}};
    if (joined) {
        level["tracks"][0]["points"] = {{-2.0, 0.0, 0.0}, {0.0, gap, -0.1}, {2.0, 0.0, 0.0}};
        level["junctions"] = nlohmann::json::array({nlohmann::json::array(
            {nlohmann::json::array({"main", 1}), nlohmann::json::array({"cross", 1})})});
    }
    const fs::path file = folder / "warn.json";
    std::ofstream(file) << level.dump();
    ContentErrors errors;
    ContentSet set = LoadContent(TP_FIXTURES_DIR, errors);
    const int index = FindOrAddLevelFile(set, file.string(), errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    ContentErrors warnings;
    WarnLevel(set, set.levelFiles[static_cast<std::size_t>(index)], warnings);
    return warnings.warnings();
}

TEST(LevelWarnings, AControlPointWithinReachOfAnotherTrackWithoutAJunctionIsWarnedOf) {
    // CheckToWpDistangce is 0.35 in the fixtures: inside it warns, outside it does not.
    const auto near = WarningsOf(false, 0.3f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].path, "/tracks/1/points/1");
    EXPECT_NE(near[0].message.find("track \"cross\""), std::string::npos) << near[0].message;
    EXPECT_NE(near[0].message.find("from track \"main\""), std::string::npos) << near[0].message;
    EXPECT_TRUE(WarningsOf(false, 0.4f).empty());
    // The same spot joined by a junction is a joint, as meant.
    EXPECT_TRUE(WarningsOf(true, 0.0f).empty());
}

}  // namespace
}  // namespace tp
