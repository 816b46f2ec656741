#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/PreferenceStore.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/Sweep.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A child process saves `value` under "level" (and the sound switch beside it), then idles
// until it is killed.
pid_t SaveInAChild(const fs::path& file, int value) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        FilePreferenceStore store(file, nullptr);
        store.SetInt("level", value);
        store.SetInt("sound", value % 2);
        ::pause();
        ::_exit(0);
    }
    return pid;
}

// Kills a saving process with SIGKILL at random moments, hundreds of times: the file read back is
// always the value before or the value after, never a broken file, and no temporary file stays.
TEST(PreferenceStoreKill, AKilledSaveLeavesTheOldOrTheNewValue) {
    const test::TempFolder folder;
    const fs::path file = folder / "prefs.json";
    {
        FilePreferenceStore first(file, nullptr);
        first.SetInt("level", 0);
        first.SetInt("sound", 0);
    }
    // How long the two saves take here, to spread the kills over them.
    const auto start = std::chrono::steady_clock::now();
    {
        FilePreferenceStore timing(file, nullptr);
        timing.SetInt("level", 0);
        timing.SetInt("sound", 0);
    }
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::mt19937 random(20261224u);
    std::uniform_int_distribution<long> delay(0, 3 * saveTime.count() + 200);

    int before = 0, beforeSound = 0, sawNew = 0, sawOld = 0;
    const int rounds = test::SweepCount(300, 40);
    for (int round = 1; round <= rounds; ++round) {
        const pid_t pid = SaveInAChild(file, round);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        std::vector<std::string> warnings;
        FilePreferenceStore read(file, [&](std::string_view w) { warnings.emplace_back(w); });
        ASSERT_TRUE(warnings.empty()) << "round " << round << ": " << warnings[0];
        const int level = read.GetInt("level", -1);
        ASSERT_TRUE(level == before || level == round) << "round " << round << ": level " << level;
        const int sound = read.GetInt("sound", -1);
        // The two keys are saved one after the other: either save may be the one cut short.
        ASSERT_TRUE(sound == beforeSound || sound == round % 2)
            << "round " << round << ": sound " << sound;
        (level == round ? sawNew : sawOld)++;
        before = level;
        beforeSound = sound;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            ASSERT_EQ(entry.path().filename(), "prefs.json")
                << "round " << round << " left " << entry.path();
    }
    // The kills landed both before and after the save.
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawOld, 0);
}

}  // namespace
}  // namespace tp
