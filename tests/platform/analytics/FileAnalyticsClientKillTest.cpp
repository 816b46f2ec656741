#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsClient.h"
#include "platform/analytics/FileAnalyticsClient.h"
#include "support/Sweep.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A child process reports and sends events numbered from `first` on, one per send, and after
// each send has returned tells the parent the number through `ack`.
pid_t SendInAChild(const fs::path& file, int first, int ack) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileAnalyticsClient client(file, nullptr);
        for (int n = first;; ++n) {
            client.ReportEvent(n % 2 ? "level_finish" : "level_start",
                               {{"n", n}, {"win", n % 3 == 0}});
            client.SendBufferedEvents();
            if (::write(ack, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(1);
        }
    }
    return pid;
}

// Kills a sending process with SIGKILL at random moments, hundreds of times, all into one file:
// every event whose send returned is in the file, and every line is whole JSON.
TEST(AnalyticsClientKill, EveryEventWhoseSendReturnedSurvivesAKill) {
    const test::TempFolder folder;
    const fs::path file = folder / "events.jsonl";
    std::mt19937 random(1224u);
    std::uniform_int_distribution<int> delay(0, 3000);
    std::set<int> acked;
    int next = 0;
    const int rounds = test::SweepCount(200, 25);
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = SendInAChild(file, next, pipeFds[1]);
        ASSERT_GT(pid, 0);
        ::close(pipeFds[1]);
        // The kill comes only once the child sends: a loaded machine may take longer to start
        // it than the longest delay.
        int first = 0;
        ASSERT_EQ(::read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        acked.insert(first);
        next = first + 1;
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        for (int n; ::read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) {
            acked.insert(n);
            next = n + 1;
        }
        ::close(pipeFds[0]);
        next += 1000;  // numbers a killed child may have written unacknowledged are never reused

        // A kill inside write() may leave the unacknowledged last event cut short (the kernel stops
        // a write between pages for a fatal signal); the next open cuts that tail off. Every line
        // ended by a newline must be whole.
        std::set<int> found;
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        std::istringstream whole(text);
        int lineNumber = 0;
        for (std::string line; std::getline(whole, line);) {
            ++lineNumber;
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(event.is_discarded())
                << "round " << round << ", line " << lineNumber << ": " << line;
            found.insert(event["params"]["n"].get<int>());
        }
        for (const int n : acked)
            ASSERT_TRUE(found.count(n)) << "round " << round << ": event " << n << " was lost";
    }

    {
        FileAnalyticsClient client(file, nullptr);
        client.ReportEvent("level_start", {{"n", next}});
        client.SendBufferedEvents();
    }
    std::ifstream repaired(file);
    for (std::string line; std::getline(repaired, line);)
        ASSERT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded())
            << "after reopening: " << line;
}

}  // namespace
}  // namespace tp
