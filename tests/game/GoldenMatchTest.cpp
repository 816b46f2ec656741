// Golden matches: scripted matches whose whole document is committed under tests/golden. Any
// change of behaviour, of a number's last bit or of the document's shape shows up here, natively
// and in the WebAssembly build alike (the same files, read from the source tree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/JsonWriter.h"
#include "game/MatchRunner.h"
#include "game/ScriptedMatch.h"
#include "support/MatchTrace.h"

namespace tp {
namespace {

const std::string kRoot = TP_SOURCE_DIR;
const std::string kGolden = kRoot + "/tests/golden/";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GoldenCase {
    std::string document;  // file name under tests/golden
    MatchOptions options;
    bool trace = false;  // the document also holds the match's trace (MatchTrace)
    std::string error;   // a manifest entry that cannot be run
};

GoldenCase CaseFrom(const nlohmann::json& entry) {
    GoldenCase c;
    std::vector<TapSpec> taps;
    for (const auto& [key, value] : entry.items()) {
        if (key == "document")
            c.document = value.get<std::string>();
        else if (key == "content")
            c.options.contentDir = kRoot + "/" + value.get<std::string>();
        else if (key == "level")
            c.options.levelFile = kRoot + "/" + value.get<std::string>();
        else if (key == "levelIndex")
            c.options.levelIndex = value.get<int>();
        else if (key == "screen") {
            c.options.screenWidth = value.at(0).get<int>();
            c.options.screenHeight = value.at(1).get<int>();
        } else if (key == "seed")
            c.options.seed = value.get<std::uint64_t>();
        else if (key == "tail")
            c.options.tail = value.get<int>();
        else if (key == "frames")
            c.options.frames = value.get<int>();
        else if (key == "decimalSeparator")
            c.options.decimalSeparator = value.get<std::string>();
        else if (key == "trace")
            c.trace = value.get<bool>();
        else if (key == "about")
            continue;
        else if (key == "tap" || key == "tapTrack") {
            // Both kinds share one frame sequence, in the order listed within each kind.
            for (const auto& t : value) taps.push_back({key == "tapTrack", t.get<std::string>()});
        } else
            c.error += "unknown member \"" + key + "\"; ";
    }
    if (c.document.empty()) c.error += "no document; ";
    if (const std::string e = ParseTaps(taps, c.options.taps); !e.empty()) c.error += e;
    return c;
}

std::vector<GoldenCase> Manifest() {
    const nlohmann::json manifest = nlohmann::json::parse(ReadText(kGolden + "matches.json"));
    std::vector<GoldenCase> cases;
    for (const auto& entry : manifest.at("matches")) cases.push_back(CaseFrom(entry));
    return cases;
}

// Every place where two JSON values differ, as "/path: expected X, got Y", at most `limit`.
void Differences(const nlohmann::json& want, const nlohmann::json& got, const std::string& path,
                 std::vector<std::string>& out, std::size_t limit = 40) {
    if (out.size() >= limit) return;
    if (want.type() == got.type() && want.is_object()) {
        for (const auto& [k, v] : want.items()) {
            if (got.contains(k))
                Differences(v, got[k], path + "/" + k, out, limit);
            else
                out.push_back(path + "/" + k + ": missing, expected " + v.dump());
        }
        for (const auto& [k, v] : got.items())
            if (!want.contains(k) && out.size() < limit)
                out.push_back(path + "/" + k + ": unexpected " + v.dump());
        return;
    }
    if (want.type() == got.type() && want.is_array()) {
        const std::size_t n = std::min(want.size(), got.size());
        for (std::size_t i = 0; i < n; ++i)
            Differences(want[i], got[i], path + "/" + std::to_string(i), out, limit);
        if (want.size() != got.size())
            out.push_back(path + ": " + std::to_string(got.size()) + " entries, expected " +
                          std::to_string(want.size()));
        return;
    }
    if (want != got)
        out.push_back((path.empty() ? "/" : path) + ": expected " + want.dump() + ", got " +
                      got.dump());
}

// The sim document of the match; with `trace`, followed by what happened frame by frame (the
// match is stepped exactly as RunMatch runs it).
MatchReport Play(const GoldenCase& c) {
    MatchReport report;
    if (!c.trace) {
        report = RunMatch(c.options);
    } else {
        ScriptedMatch match(c.options);
        test::MatchTrace trace;
        if (match.Start())
            while (match.Step()) trace.Watch(match);
        report = match.Report();
        if (report.exitCode != 2) report.document["trace"] = trace.Document(match);
    }
    // A level file played alone is named by its path: keep it relative to the source tree, the
    // same on every machine.
    if (report.exitCode != 2 && report.document["level"]["file"].is_string()) {
        const std::string file = report.document["level"]["file"].get<std::string>();
        if (file.rfind(kRoot + "/", 0) == 0)
            report.document["level"]["file"] = file.substr(kRoot.size() + 1);
    }
    return report;
}

TEST(GoldenMatch, EveryDocumentComesOutByteForByte) {
    const std::vector<GoldenCase> cases = Manifest();
    ASSERT_FALSE(cases.empty());
    const bool update = std::getenv("TP_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_EQ(c.error, "") << "tests/golden/matches.json";
        const MatchReport report = Play(c);
        ASSERT_NE(report.exitCode, 2) << report.error;
        const std::string got = DumpJson(report.document) + "\n";
        const std::string path = kGolden + c.document;
        if (update) {
            std::ofstream(path, std::ios::binary) << got;
            ADD_FAILURE() << "rewrote " << path
                          << ": review its diff, then run again without TP_UPDATE_GOLDEN";
            continue;
        }
        const std::string want = ReadText(path);
        if (want == got) continue;
        std::vector<std::string> diffs;
        try {
            Differences(nlohmann::json::parse(want), nlohmann::json::parse(got), "", diffs);
        } catch (const nlohmann::json::exception& e) {
            diffs.push_back(std::string("the committed document is not JSON: ") + e.what());
        }
        if (diffs.empty())
            diffs.push_back("same values, different text (number formatting or key order)");
        std::string list;
        for (const std::string& d : diffs) list += "  " + d + "\n";
        ADD_FAILURE() << "tests/golden/" << c.document << " differs:\n"
                      << list << "whole document now:\n"
                      << got;
    }
}

// The comparison itself: a changed number, a missing member and a longer list are each named.
TEST(GoldenMatch, DifferencesNameEveryChangedPlace) {
    const auto want = nlohmann::json::parse(R"({"a": 1.5, "b": [1, 2], "c": {"d": "x"}})");
    const auto got = nlohmann::json::parse(R"({"a": 1.25, "b": [1, 2, 3], "c": {}, "e": true})");
    std::vector<std::string> diffs;
    Differences(want, got, "", diffs);
    const std::vector<std::string> expected{"/a: expected 1.5, got 1.25",
                                            "/b: 3 entries, expected 2",
                                            "/c/d: missing, expected \"x\"", "/e: unexpected true"};
    EXPECT_EQ(diffs, expected);
}

}  // namespace
}  // namespace tp
