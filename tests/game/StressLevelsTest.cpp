// The stress levels of the benchmarks are content like any other: `trackpaint check` accepts
// them, and each one's scripted press starts a match that ends without a pool growing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/content/JsonWriter.h"
#include "game/MatchRunner.h"
#include "support/StressLevels.h"
#include "support/Sweep.h"

namespace tp {
namespace {

TEST(StressLevels, CheckAcceptsThem) {
    std::string cmd = std::string(TP_TRACKPAINT_BIN) + " check --content " + TP_BENCH_DIR;
    if (!test::kFullSweeps) {
        const auto levels = test::StressLevels();
        for (const std::size_t i : test::SweepIndices(levels.size(), 2))
            cmd += " " + levels[i].file;
    }
    cmd += " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StressLevels, EveryOneEndsWithItsPoolsLargeEnough) {
    const auto levels = test::StressLevels();
    ASSERT_GE(levels.size(), 3u);
    for (const std::size_t i : test::SweepIndices(levels.size(), 2)) {
        const test::StressLevel& level = levels[i];
        MatchReport r = RunMatch(test::StressMatch(level));
        EXPECT_EQ(r.exitCode, 0) << level.file << r.error;
        EXPECT_EQ(r.document["launchFrame"], 2) << level.file;
        const std::string log = DumpJson(r.document["diagnostics"]);
        EXPECT_EQ(log.find("grew"), std::string::npos) << level.file << ": " << log;
    }
}

}  // namespace
}  // namespace tp
