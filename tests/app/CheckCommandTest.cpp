#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped content in a folder of this run's own.
struct ContentCopy {
    test::TempFolder folder;
    ContentCopy() { fs::copy(TP_SOURCE_CONTENT_DIR, content(), fs::copy_options::recursive); }
    fs::path content() const { return folder / "content"; }
};

TEST(CheckCommand, ShippedContentFitsEveryScreenWithoutWarnings) {
    const test::ProgramRun run =
        test::RunTrackpaint(std::string("check --content '") + TP_SOURCE_CONTENT_DIR + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
}

// A level stretched past the reference screen's sides is still valid content: check warns, once
// per track and screen, naming the track, the screen and how far it reaches, and exits 0.
TEST(CheckCommand, WarnsOfATrackOutOfViewAndStillPasses) {
    ContentCopy copy;
    const fs::path level = copy.content() / "levels/two-lanes.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(level));
    for (auto& p : j["tracks"][0]["points"]) p[0] = p[0].get<double>() * 1.5;  // "top", to x ±4.8
    std::ofstream(level) << j.dump(2);
    const test::ProgramRun run =
        test::RunTrackpaint("check --content '" + copy.content().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* shape : {"1080x1920", "1080x2340", "1080x2400", "1170x2532", "1440x3200"}) {
        const std::string line = "levels/two-lanes.json: warning: track \"top\" reaches ";
        const std::size_t at = run.output.find(std::string(shape) + ", near");
        ASSERT_NE(at, std::string::npos) << shape << "\n" << run.output;
        const std::size_t start = run.output.rfind('\n', at) + 1;
        const std::string text = run.output.substr(start, run.output.find('\n', at) - start);
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_NE(text.find(" edge at "), std::string::npos) << text;
    }
    // The tablet is wider than the reference: ±4.8 fits there.
    EXPECT_EQ(run.output.find("1536x2048"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("5 warnings"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("track \"bottom\""), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tp
