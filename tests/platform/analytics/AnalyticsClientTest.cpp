/*
 * Checks two analytics clients through the same calls: ReportEvent holds an event and
 * SendBufferedEvents passes the held ones on. The file client appends each event as one line of
 * JSON and keeps its events when writing fails, so a later send can deliver them. The memory
 * client records the reports and counts the sends for other tests to inspect.
 */
#include "platform/analytics/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

using TempDir = test::TempFolder;

std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // parse throws on a malformed line, which fails the calling test. A file that cannot be opened
    // gives an empty list.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(FileAnalyticsClient, AppendsSentEventsAsJsonLinesWithParametersInOrder) {
    TempDir dir;
    const fs::path file = dir.path() / "events.jsonl";
    std::vector<std::string> warnings;
    {
        FileAnalyticsClient client(file, [&](std::string_view w) { warnings.emplace_back(w); });
        client.ReportEvent("level_start", {{"level", 3}});
        client.SendBufferedEvents();
        client.ReportEvent("level_finish", {{"level", 3}, {"win", true}});
        client.Flush();
        EXPECT_EQ(ReadLines(file).size(), 1u);  // not sent yet: still buffered
        client.SendBufferedEvents();
        client.Flush();
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "level_start");
    EXPECT_EQ(lines[1]["name"], "level_finish");
    EXPECT_EQ(lines[1]["params"].dump(), R"({"level":3,"win":true})");
    // The clock differs on each run, so only the length and the closing Z are fixed.
    const std::string time = lines[0]["time"];
    ASSERT_EQ(time.size(), 20u);
    EXPECT_EQ(time.back(), 'Z');
    EXPECT_TRUE(warnings.empty());
}

TEST(FileAnalyticsClient, UnwritableFileWarnsOnceAndKeepsEventsForTheNextSend) {
    TempDir dir;
    // A directory where the file should be makes every write fail.
    const fs::path file = dir.path() / "events.jsonl";
    fs::create_directories(file);
    // Declared before the client, whose callback refers to it, so it is destroyed after the
    // client.
    std::vector<std::string> warnings;
    FileAnalyticsClient client(file, [&](std::string_view w) { warnings.emplace_back(w); });
    for (int i = 0; i < 3; ++i) {
        client.ReportEvent("level_start", {{"level", i}});
        client.SendBufferedEvents();
        client.Flush();
    }
    // Three sends failed, but only the first of the run warned.
    EXPECT_EQ(warnings.size(), 1u);
    fs::remove(file);  // the disk is back
    // Nothing new was reported, so the three lines must be the events kept from the failed sends,
    // still in order.
    client.SendBufferedEvents();
    client.Flush();
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["params"]["level"], 2);
}

TEST(MemoryAnalyticsClient, RecordsEveryReportInOrder) {
    MemoryAnalyticsClient client;
    client.ReportEvent("a", {{"level", 0}});
    client.ReportEvent("b", {{"level", 1}, {"win", false}});
    client.SendBufferedEvents();
    ASSERT_EQ(client.reported().size(), 2u);
    EXPECT_EQ(client.reported()[1].name, "b");
    // std::get throws if the value was stored as another type, so this also checks that a bool
    // stays a bool.
    EXPECT_EQ(std::get<bool>(client.reported()[1].params[1].second), false);
    EXPECT_EQ(client.sends(), 1);
}

}  // namespace
}  // namespace tp
