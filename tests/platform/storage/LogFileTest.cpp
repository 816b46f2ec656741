/*
 * Checks the play log on disk: lines are appended across instances, the size stays bounded by
 * rotation, and a path that cannot be written is reported once. Log objects live in inner blocks
 * where the file is read afterwards, so they are gone before the check.
 */
#include "platform/storage/LogFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogFile, MakesItsDirectoryAndAppendsLines) {
    const test::TempFolder folder;
    const fs::path& dir = folder.path();
    {
        LogFile log(dir / "sub" / "play.log");
        log.WriteLine("221");
        log.WriteLine("P RED 39.4");
    }
    {
        // A second instance on the same path stands for the next run of the program: it must
        // append to the two lines rather than truncate them.
        LogFile again(dir / "sub" / "play.log");
        again.WriteLine("CLOSE");
    }
    EXPECT_EQ(ReadAll(dir / "sub" / "play.log"), "221\nP RED 39.4\nCLOSE\n");
    fs::remove_all(dir);
}

// The bound holds over a run of any length and across runs: the live file below maxBytes, one
// rotated file beside it, older lines dropped.
TEST(LogFile, StaysWithinItsBoundByRotatingOnce) {
    const test::TempFolder folder;
    const fs::path& dir = folder.path();
    const fs::path file = dir / "play.log";
    constexpr std::uintmax_t kMax = 100;
    {
        LogFile log(file, kMax);
        // Ten lines of 7 bytes and forty of 8 make 390 bytes, so a bound of 100 forces several
        // rotations and the earliest lines must vanish from both files.
        for (int i = 0; i < 50; ++i) log.WriteLine("line " + std::to_string(i));  // 7..8 bytes each
    }
    EXPECT_LE(fs::file_size(file), kMax);
    // This LogFile is built only to ask where the rotated file lives.
    EXPECT_LE(fs::file_size(LogFile(file).RotatedPath()), kMax);
    EXPECT_NE(ReadAll(file).find("line 49\n"), std::string::npos);
    EXPECT_EQ(ReadAll(file).find("line 0\n"), std::string::npos);
    EXPECT_EQ(ReadAll(LogFile(file).RotatedPath()).find("line 0\n"), std::string::npos);

    // A long line is cut to the bound rather than breaking it.
    {
        LogFile log(file, kMax);
        log.WriteLine(std::string(500, 'x'));
    }
    EXPECT_LE(fs::file_size(file), kMax);
    fs::remove_all(dir);
}

TEST(LogFile, AFileThatCannotBeWrittenIsReportedOnceAndGivenUp) {
    const test::TempFolder folder;
    const fs::path& dir = folder.path();
    // A regular file used as a parent folder fails for any user, whereas permission bits would not
    // stop root.
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    LogFile log(dir / "blocker" / "play.log");
    int reports = 0;
    log.SetErrorSink([](std::string_view, void* n) { ++*static_cast<int*>(n); }, &reports);
    log.WriteLine("one");
    log.WriteLine("two");
    // Two lines were attempted, but only the first failure reaches the sink.
    EXPECT_EQ(reports, 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tp
