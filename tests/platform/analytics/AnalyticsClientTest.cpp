#include "engine/services/AnalyticsClient.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <limits>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/FileAnalyticsClient.h"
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

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileAnalyticsClient, ASendHasWrittenItsEventsWhenItReturns) {
    TempDir dir;
    const fs::path file = dir.path() / "events.jsonl";
    FileAnalyticsClient client(file, nullptr);
    for (int i = 0; i < 20; ++i) {
        client.ReportEvent("level_start", {{"level", i}});
        client.SendBufferedEvents();
        const auto lines = ReadLines(file);  // no Flush: the disk sync may still be under way
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(lines.back()["params"]["level"], i);
    }
}

constexpr const char* kEventLine =
    R"({"time":"2026-12-23T07:40:00Z","name":"level_start","params":{"level":0}})";

// A crash or a full disk may leave half a line after the last event: the next event starts on a
// line of its own.
TEST(FileAnalyticsClient, APartialLineAfterTheLastEventIsCutOff) {
    TempDir dir;
    const fs::path file = dir.path() / "events.jsonl";
    for (const std::string& partial : {std::string("{\"name\":\"lev"), std::string(5000, 'x'),
                                       std::string("{"), std::string()}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << kEventLine << "\n" << partial;
        std::vector<std::string> warnings;
        {
            FileAnalyticsClient client(file, [&](std::string_view w) { warnings.emplace_back(w); });
            client.ReportEvent("level_finish", {{"win", true}});
            client.SendBufferedEvents();
        }
        const auto lines = ReadLines(file);
        ASSERT_EQ(lines.size(), 2u) << ReadText(file);
        EXPECT_EQ(lines[0].dump(), nlohmann::json::parse(kEventLine).dump());
        EXPECT_EQ(lines[1]["name"], "level_finish");
        EXPECT_TRUE(warnings.empty());
    }
}

// Someone else's file at the events file's place (a mistyped --analytics, a planted link) is
// never changed: one warning, and the events stay in memory.
TEST(FileAnalyticsClient, AFileThatIsNotAnEventsFileIsLeftUntouched) {
    std::string binary(5000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7 % 251);
    const std::string cases[] = {
        "no newline at all",
        binary,
        "notes\nthe last line of someone's notes\n",
        std::string(kEventLine) + "\nsomeone's line after an event\n",
        "{\"name\":\"whole\"}\npartial",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        for (const bool throughLink : {false, true}) {
            TempDir dir;
            const fs::path target = dir.path() / "v.txt";
            std::ofstream(target, std::ios::binary) << text;
            const fs::path file = throughLink ? dir.path() / "events.jsonl" : target;
            if (throughLink) fs::create_symlink(target, file);
            std::vector<std::string> warnings;
            {
                FileAnalyticsClient client(file,
                                           [&](std::string_view w) { warnings.emplace_back(w); });
                for (int i = 0; i < 3; ++i) {
                    client.ReportEvent("level_start", {{"level", i}});
                    client.SendBufferedEvents();
                }
                EXPECT_EQ(client.reported().size(), 3u);
            }
            EXPECT_EQ(ReadText(target), text);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("left untouched"), std::string::npos) << warnings[0];
        }
    }
}

// The file-size limit stands in for a full disk: a write that fails part-way leaves no partial
// line, and the next send writes the events whole.
TEST(FileAnalyticsClient, AFullDiskLeavesNoPartialLineAndTheEventsComeLater) {
    TempDir dir;
    const fs::path file = dir.path() / "events.jsonl";
    std::ofstream(file) << kEventLine << "\n";
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    std::vector<std::string> warnings;
    {
        FileAnalyticsClient client(file, [&](std::string_view w) { warnings.emplace_back(w); });
        rlimit full = saved;
        full.rlim_cur = fs::file_size(file) + 30;  // room for a part of the first event only
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        client.ReportEvent("level_start", {{"level", 7}, {"padding", std::string(100, 'p')}});
        client.SendBufferedEvents();
        client.ReportEvent("level_finish", {{"level", 7}});
        client.SendBufferedEvents();
        client.Flush();
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_EQ(ReadText(file), std::string(kEventLine) + "\n");
        client.SendBufferedEvents();  // the disk has room again
    }
    std::signal(SIGXFSZ, oldHandler);
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u) << ReadText(file);
    EXPECT_EQ(lines[1]["name"], "level_start");
    EXPECT_EQ(lines[2]["name"], "level_finish");
}

// The line written into reserved storage is the JSON library's text of the event, byte for
// byte: numbers, escapes, text beyond ASCII, a key given twice.
TEST(AnalyticsEventJson, TheAppendedLineIsTheLibrarysText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<AnalyticsParams> cases = {
        {{"level", 0}},
        {{"level", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()}},
        {{"win", true}, {"lost", false}},
        {{"a", 0.1f}, {"b", 1.0f}, {"c", -0.0f}, {"d", 1e-7f}, {"e", 3.4e38f}, {"f", 0.3333f}},
        {{"g", 123456789.0f}, {"h", 1e15f}, {"i", 1e16f}, {"j", 0.0001f}, {"k", 0.00001f}},
        {{"nan", nan}, {"inf", inf}, {"-inf", -inf}},
        {{"s", std::string()}, {"q", std::string("say \"hi\"\\")}},
        {{"ctl", std::string("\b\t\n\f\r\x01\x1f\x7f end")}},
        {{"utf8", std::string("\xc3\xbc \xe2\x82\xac \xf0\x9f\x98\x80")}},
        {{"key \"quoted\"", 1}, {"twice", 1}, {"other", 2}, {"twice", std::string("last")}},
        {},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        AnalyticsEvent event{"level_finish", cases[i], "2026-12-23T07:40:00Z"};
        std::string out = "kept";
        AppendAnalyticsEventJson(event, out);
        EXPECT_EQ(out, "kept" + AnalyticsEventJson(event)) << "case " << i;
    }
    // Floats across the range, as the library writes them.
    std::uint32_t bits = 0x3f800000u;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        AnalyticsEvent event{"e", {{"x", f}}, "t"};
        std::string out;
        AppendAnalyticsEventJson(event, out);
        ASSERT_EQ(out, AnalyticsEventJson(event)) << bits;
    }
}

TEST(FileAnalyticsClient, SentEventsAreNotKeptInMemory) {
    TempDir dir;
    FileAnalyticsClient client(dir.path() / "events.jsonl", nullptr);
    for (int i = 0; i < 1000; ++i) {
        client.ReportEvent("level_start", {{"level", i}});
        client.SendBufferedEvents();
    }
    ASSERT_EQ(client.reported().size(), FileAnalyticsClient::kKeptReported);
    EXPECT_EQ(std::get<int>(client.reported().back().params[0].second), 999);
    client.KeepReported(2);
    ASSERT_EQ(client.reported().size(), 2u);
    EXPECT_EQ(std::get<int>(client.reported().front().params[0].second), 998);
}

// Records reserved ahead and the oldest record's storage taken for the newest: every kept event
// reads as it was reported, with nothing left over from the event whose record it reused.
TEST(MemoryAnalyticsClient, ReusedRecordsHoldOnlyTheirOwnEvent) {
    MemoryAnalyticsClient client;
    client.KeepReported(3);
    client.Reserve(2);
    client.ReportEvent("level_start",
                       {{"level", 0}, {"win", true}, {"note", std::string(40, 'n')}});
    for (int i = 1; i < 6; ++i) client.ReportEvent("e" + std::to_string(i), {{"level", i}});
    ASSERT_EQ(client.reported().size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const AnalyticsEvent& e = client.reported()[static_cast<std::size_t>(k)];
        EXPECT_EQ(e.name, "e" + std::to_string(k + 3));
        ASSERT_EQ(e.params.size(), 1u);
        EXPECT_EQ(std::get<int>(e.params[0].second), k + 3);
        EXPECT_EQ(e.time.size(), 20u) << e.time;  // 2026-12-23T07:40:00Z
    }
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
