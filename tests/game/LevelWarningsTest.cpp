#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "game/LevelWarnings.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A level whose "cross" track has its middle control point on the "main" track, with or without
// a junction there; `gap` moves that point off main along y.
std::vector<ContentError> WarningsOf(bool joined, float gap) {
    std::string pattern = (fs::path(::testing::TempDir()) / "warn-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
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
    const fs::path file = fs::path(pattern) / "warn.json";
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
