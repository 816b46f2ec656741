#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

int RunCli(const std::string& args) {
    const std::string cmd = std::string(TP_TRACKPAINT_BIN) + " " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
}

nlohmann::json Read(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

struct Scratch {
    tp::test::TempFolder folder;
    fs::path dir = folder.path();
};

TEST(AuthorCommand, CollectKeepsABackupAndDropsTutorialPointsColourAndInactiveStarts) {
    Scratch s;
    const fs::path level = s.dir / "tutorial.json";
    nlohmann::json j = Read(fs::path(TP_FIXTURES_DIR) / "levels/tutorial.json");
    j["playerColor"] = "BLUE";
    j["startPoints"].push_back({{"color", "GREEN"}, {"track", "line"}, {"distance", 5.5}, {"active", false}});
    std::ofstream(level) << j.dump(2);
    ASSERT_EQ(RunCli("author collect " + level.string()), 0);
    EXPECT_EQ(Read(s.dir / "tutorial.json.bak"), j);
    const nlohmann::json after = Read(level);
    EXPECT_FALSE(after.contains("tutorialPoints"));
    EXPECT_EQ(after["playerColor"], "ORANGE");
    EXPECT_EQ(after["playerPointCount"], 2);
    ASSERT_EQ(after["startPoints"].size(), 1u);
    EXPECT_EQ(after["startPoints"][0]["color"], "RED");
}

TEST(AuthorCommand, PaintableAddAndRemoveAreStoredInTheFile) {
    Scratch s;
    const fs::path level = s.dir / "network.json";
    fs::copy_file(fs::path(TP_FIXTURES_DIR) / "levels/network.json", level);
    ASSERT_EQ(RunCli("author paintable add " + level.string()), 0);
    const nlohmann::json added = Read(level);
    for (const auto& t : added["tracks"]) EXPECT_EQ(t.value("paintable", false), true);
    ASSERT_EQ(RunCli("author paintable remove " + level.string()), 0);
    const nlohmann::json removed = Read(level);
    for (const auto& t : removed["tracks"]) EXPECT_FALSE(t.contains("paintable"));
    EXPECT_EQ(RunCli("author paintable sideways " + level.string()), 2);
    EXPECT_EQ(RunCli("author collect " + (s.dir / "missing.json").string()), 2);
}

}  // namespace
