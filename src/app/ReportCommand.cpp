/*
 * Registers the report subcommand, which turns the collected events into per-level figures as an
 * HTML page, CSV or JSON. Report opens the event store, optionally imports a desktop log into it
 * first, then reads the events back and lets BuildLevelFunnel reduce them to one LevelFunnel. The
 * predictions loaded from the content's records are joined in by level hash, both for the expected
 * tries and for the level ids shown. Html, Csv and FunnelJson render that same funnel separately,
 * so a new figure has to be added to each one that should show it. Messages go to stderr, leaving
 * stdout to the JSON.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "game/LevelFunnel.h"
#include "game/LevelRecords.h"
#include "platform/database/EventStore.h"
#include "platform/server/CollectEnvelope.h"

namespace tp::app {

namespace {

// For out, csv and import an empty string means not asked for; Report refuses a run in which all
// three are empty and json is false.
struct ReportArgs {
    std::string db;  // empty: the SQLite file in the data folder
    std::string out;
    std::string csv;
    bool json = false;
    std::string import;
    std::string content;
};

// ---- the solver's predictions ------------------------------------------------------------------

struct Prediction {
    std::string id;
    // Empty when the record has no expected tries; the level still gets its id in the report.
    std::optional<double> expectedTries;
};

// The solver's records of the content, keyed by level hash. Without records.json the funnel shows
// without predictions; a damaged one costs its errors on stderr and no predictions.
std::map<std::string, Prediction> LoadPredictions(const std::string& contentDir) {
    std::map<std::string, Prediction> out;
    ContentErrors errors;
    const LevelRecords records = LoadLevelRecords(contentDir, errors);
    if (!errors.empty()) {
        std::cerr << "report: no predictions: " << errors.ToString() << "\n";
        return out;
    }
    // Records are stored by level id but events carry a hash, hence the turned-around key. Should
    // two records share a hash, the one visited later replaces the earlier, so its id and tries
    // are the ones shown.
    for (const auto& [id, record] : records.levels)
        out[record.hash] = {
            id, record.expectedTries ? std::optional<double>(*record.expectedTries) : std::nullopt};
    return out;
}

// ---- import of the desktop game's events.jsonl --------------------------------------------------

std::uint64_t Fnv1a64(std::string_view text, std::uint64_t seed) {
    // The seed is mixed into the FNV offset basis, so two seeds give two different hashes of the
    // same text; seed 0 gives plain FNV-1a.
    std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
    for (unsigned char c : text) {
        // FNV-1a folds the byte in before the multiplication. Swapping the two lines would give
        // other ids, and a file imported before would no longer be recognised.
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Two 64-bit hashes with different seeds, each padded to 16 hex digits, give a fixed length of 32
// characters; the buffer has one more for the terminating null.
std::string Hex128(std::string_view text) {
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a64(text, 0)),
                  static_cast<unsigned long long>(Fnv1a64(text, 0x9e3779b97f4a7c15ull)));
    return out;
}

// The desktop events carry no envelope. Their install id is derived from the file's first line
// and each event id from its line, so importing the same file again adds nothing.
int Import(const std::string& file, EventStore& store) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "report: cannot read " << file << "\n";
        return 2;
    }
    std::vector<CollectedEvent> events;
    std::string install;
    int lineNumber = 0;
    int refused = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty()) continue;
        // The first line that is not empty settles the install id for the whole file, even if that
        // line is refused below. A log that only grows at its end keeps this id and the ids of its
        // old lines, so a later import adds just the new ones.
        if (install.empty()) install = Hex128("desktop install\n" + line);
        // The line number is part of the id so that two identical lines stay two events.
        const std::string id = Hex128(install + "\n" + std::to_string(lineNumber) + "\n" + line);
        CollectedEvent e;
        // The line gets its missing envelope here, with the derived ids. An empty reason means
        // accepted; a refused line is reported and skipped without ending the import.
        const std::string reason = ParseCollectBody(
            CollectEnvelopeJson(install, id, kDesktopBuildId, kUnknownLevelHash, line), e);
        if (!reason.empty()) {
            std::cerr << file << ":" << lineNumber << ": skipped: " << reason << "\n";
            ++refused;
            continue;
        }
        events.push_back(std::move(e));
    }
    std::string error;
    // Batches hold at most 1000 events: 2500 go as 1000, 1000 and 500. If one fails, the earlier
    // ones have already been handed over; importing the same file again can then finish the job,
    // since the ids repeat.
    for (std::size_t at = 0; at < events.size(); at += 1000) {
        const std::size_t n = std::min<std::size_t>(1000, events.size() - at);
        if (!store.StoreBatch(std::span(events).subspan(at, n), error)) {
            std::cerr << "report: " << error << "\n";
            return 1;
        }
    }
    std::cerr << "report: imported " << events.size() << " events of " << file
              << (refused ? " (" + std::to_string(refused) + " lines skipped)" : "") << "\n";
    return 0;
}

// ---- writing ------------------------------------------------------------------------------------

std::string HtmlEscape(std::string_view text) {
    // Both quote characters are escaped too, so the result also fits inside an attribute value.
    // Going through the input once, character by character, keeps the ampersand of an entity just
    // written from being escaped again.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Text without a comma, quote or line break passes unchanged. Otherwise it is put in quotes and
// inner quotes are doubled: a,"b" becomes "a,""b""".
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Drops trailing zeros, so 2.50 becomes 2.5 and 3.00 becomes 3. No value gives an empty string,
// which leaves a missing figure as an empty cell in the page and the CSV rather than a 0.
std::string Number(std::optional<double> v, int decimals = 2) {
    if (!v) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *v);
    std::string s = text;
    // Only zeros after a decimal point may go; with decimals = 0 the text 120 has no point and
    // must not shrink to 12.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Rounds to thousandths, so 1.23456 is written as 1.235; no value becomes null, which keeps the
// key present.
nlohmann::ordered_json JsonNumber(std::optional<double> v) {
    if (!v) return nullptr;
    return std::round(*v * 1000.0) / 1000.0;
}

std::string LevelName(const LevelFunnelRow& row, const std::map<std::string, Prediction>& p) {
    const auto it = p.find(row.levelHash);
    return it != p.end() ? it->second.id : "";
}

nlohmann::ordered_json FunnelJson(const LevelFunnel& f,
                                  const std::map<std::string, Prediction>& predictions) {
    nlohmann::ordered_json doc;
    doc["installs"] = f.installs;
    doc["events"] = f.events;
    doc["firstTime"] = f.firstTime;
    doc["lastTime"] = f.lastTime;
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelFunnelRow& r : f.levels) {
        nlohmann::ordered_json l;
        l["level"] = r.level;
        l["levelId"] = LevelName(r, predictions);
        l["levelHash"] = r.levelHash;
        l["started"] = r.started;
        l["finished"] = r.finished;
        l["won"] = r.won;
        l["stopped"] = r.stopped;
        l["medianAttempts"] = JsonNumber(r.medianAttempts);
        l["meanAttempts"] = JsonNumber(r.meanAttempts);
        nlohmann::ordered_json dist = nlohmann::ordered_json::object();
        // LevelFunnel::kAttemptsCap is the open-ended bucket, marked with a plus. Keys of a JSON
        // object are strings, so the count is converted in both cases.
        for (const auto& [attempts, installs] : r.attempts)
            dist[attempts == LevelFunnel::kAttemptsCap ? std::to_string(attempts) + "+"
                                                       : std::to_string(attempts)] = installs;
        l["attempts"] = dist;
        l["medianSecondsToWin"] = JsonNumber(r.medianSecondsToWin);
        l["secondsSpent"] = JsonNumber(r.secondsSpent);
        l["expectedTries"] = JsonNumber(r.expectedTries);
        l["logRatio"] = JsonNumber(r.logRatio);
        levels.push_back(l);
    }
    doc["levels"] = levels;
    doc["ranked"] = f.ranked;
    return doc;
}

std::string Csv(const LevelFunnel& f, const std::map<std::string, Prediction>& predictions) {
    std::ostringstream out;
    // The header and the row below list the same 13 columns in the same order; a change to one
    // needs the other. Seconds are written whole, logRatio with up to three decimals.
    out << "level,levelId,levelHash,started,finished,won,stopped,medianAttempts,meanAttempts,"
           "medianSecondsToWin,secondsSpent,expectedTries,logRatio\n";
    for (const LevelFunnelRow& r : f.levels)
        out << r.level << "," << CsvField(LevelName(r, predictions)) << "," << CsvField(r.levelHash)
            << "," << r.started << "," << r.finished << "," << r.won << "," << r.stopped << ","
            << Number(r.medianAttempts) << "," << Number(r.meanAttempts) << ","
            << Number(r.medianSecondsToWin, 0) << "," << Number(r.secondsSpent, 0) << ","
            << Number(r.expectedTries) << "," << Number(r.logRatio, 3) << "\n";
    return out.str();
}

// The installs remaining along the sequence, one point per level, as inline SVG.
std::string FunnelSvg(const LevelFunnel& f) {
    constexpr double kWidth = 720;
    constexpr double kHeight = 240;
    constexpr double kPad = 36;
    // Starts at 1 so that y does not divide by zero when there are no levels or none was started.
    int most = 1;
    for (const LevelFunnelRow& r : f.levels) most = std::max(most, r.started);
    const std::size_t n = f.levels.size();
    // Spreads the points evenly between the side pads: five levels stand 648 / 4 = 162 apart, at
    // 36, 198, 360, 522 and 684. A single level sits at the left pad, which also avoids dividing
    // by n - 1 = 0.
    auto x = [&](std::size_t i) {
        return kPad + (n > 1 ? double(i) * (kWidth - 2 * kPad) / double(n - 1) : 0.0);
    };
    // The y axis of SVG points down, so the height is subtracted from the base line: with most =
    // 10, a count of 10 lies at 36, 5 at 120 and 0 at 204.
    auto y = [&](int v) { return kHeight - kPad - double(v) * (kHeight - 2 * kPad) / most; };
    std::ostringstream svg;
    svg << "<svg class=\"funnel\" viewBox=\"0 0 " << kWidth << " " << kHeight
        << "\" role=\"img\" aria-label=\"Installs that started each level\">\n";
    svg << "<line x1=\"" << kPad << "\" y1=\"" << kHeight - kPad << "\" x2=\"" << kWidth - kPad
        << "\" y2=\"" << kHeight - kPad << "\" class=\"axis\"/>\n";
    svg << "<text x=\"4\" y=\"" << kPad - 8 << "\">" << most << " installs</text>\n";
    svg << "<polyline class=\"line\" points=\"";
    for (std::size_t i = 0; i < n; ++i)
        svg << Number(x(i)) << "," << Number(y(f.levels[i].started)) << " ";
    svg << "\"/>\n";
    for (std::size_t i = 0; i < n; ++i) {
        const LevelFunnelRow& r = f.levels[i];
        svg << "<circle class=\"point\" data-level=\"" << r.level << "\" data-started=\""
            << r.started << "\" cx=\"" << Number(x(i)) << "\" cy=\"" << Number(y(r.started))
            << "\" r=\"4\"><title>level " << r.level << ": " << r.started
            << " installs started it</title></circle>\n";
        svg << "<text class=\"tick\" x=\"" << Number(x(i)) << "\" y=\"" << kHeight - kPad + 16
            << "\">" << r.level << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

std::string Html(const LevelFunnel& f, const std::map<std::string, Prediction>& predictions,
                 const std::string& source) {
    std::ostringstream h;
    h << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         // Nothing of the page reaches the network.
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'\">\n"
         "<title>trackpaint: where players get stuck</title>\n<style>\n"
         "body{font:14px system-ui,sans-serif;margin:24px;color:#1b2733}"
         "table{border-collapse:collapse;margin:12px 0}"
         "td,th{border-bottom:1px solid #ccd;padding:3px 8px;text-align:right}"
         "th{background:#eef}td.l,th.l{text-align:left}"
         ".funnel{width:100%;max-width:760px;height:auto}"
         ".funnel .line{fill:none;stroke:#2a6fdb;stroke-width:2}"
         ".funnel .point{fill:#2a6fdb}.funnel .axis{stroke:#889}"
         ".funnel text{font-size:11px;fill:#445}.funnel .tick{text-anchor:middle}"
         ".more{color:#b3261e}.fewer{color:#1e7b34}\n</style>\n</head>\n<body>\n";
    h << "<h1>Where players get stuck</h1>\n<p>" << f.installs << " installs, " << f.events
      << " events, " << HtmlEscape(f.firstTime) << " to " << HtmlEscape(f.lastTime) << ", from "
      << HtmlEscape(source) << ".</p>\n";
    h << "<h2>Installs along the sequence</h2>\n" << FunnelSvg(f);
    h << "<h2>Observed attempts against the solver's expected tries</h2>\n";
    if (f.ranked.empty()) {
        h << "<p>No level has both " << LevelFunnel::kRankedMinInstalls
          << " or more installs and a prediction (content/records.json) yet.</p>\n";
    } else {
        h << "<p>Levels with at least " << LevelFunnel::kRankedMinInstalls
          << " installs, the farthest from the prediction first.</p>\n"
             "<table class=\"ranked\"><tr><th>level</th><th class=\"l\">id</th>"
             "<th>mean attempts per win</th><th>expected tries</th><th>ratio</th></tr>\n";
        for (int level : f.ranked)
            for (const LevelFunnelRow& r : f.levels)
                if (r.level == level) {
                    // A level in ranked must have a logRatio, as it is read without a check. It is
                    // a natural logarithm: 0.693 gives a ratio of about 2. Above 1 the row is
                    // coloured as needing more attempts than predicted, otherwise as needing
                    // fewer.
                    const double ratio = std::exp(*r.logRatio);
                    h << "<tr class=\"" << (ratio > 1 ? "more" : "fewer") << "\"><td>" << r.level
                      << "</td><td class=\"l\">" << HtmlEscape(LevelName(r, predictions))
                      << "</td><td>" << Number(r.meanAttempts) << "</td><td>"
                      << Number(r.expectedTries) << "</td><td>&times;" << Number(ratio)
                      << "</td></tr>\n";
                }
        h << "</table>\n";
    }
    h << "<h2>Per level</h2>\n<table class=\"levels\"><tr><th>level</th><th class=\"l\">id</th>"
         "<th>started</th><th>finished</th><th>won</th><th>stopped there</th>"
         "<th>median attempts per win</th><th>mean</th><th class=\"l\">attempts: installs</th>"
         "<th>median s to win</th><th>s spent</th><th>expected tries</th></tr>\n";
    for (const LevelFunnelRow& r : f.levels) {
        std::string dist;
        for (const auto& [attempts, installs] : r.attempts)
            dist += std::to_string(attempts) + (attempts == LevelFunnel::kAttemptsCap ? "+" : "") +
                    ": " + std::to_string(installs) + "  ";
        h << "<tr data-level=\"" << r.level << "\"><td>" << r.level << "</td><td class=\"l\">"
          << HtmlEscape(LevelName(r, predictions)) << "</td><td class=\"started\">" << r.started
          << "</td><td class=\"finished\">" << r.finished << "</td><td class=\"won\">" << r.won
          << "</td><td class=\"stopped\">" << r.stopped << "</td><td class=\"median\">"
          << Number(r.medianAttempts) << "</td><td>" << Number(r.meanAttempts)
          << "</td><td class=\"l\">" << HtmlEscape(dist) << "</td><td>"
          << Number(r.medianSecondsToWin, 0) << "</td><td>" << Number(r.secondsSpent, 0)
          << "</td><td>" << Number(r.expectedTries) << "</td></tr>\n";
    }
    h << "</table>\n<p>Stopped there: started the level, never won it, and sent nothing in the "
      << LevelFunnel::kStoppedDays
      << " days before the last event of the data. Attempts per win count the starts of a level "
         "up to an install's first win of it.</p>\n</body>\n</html>\n";
    return h.str();
}

// Closes before checking, since a full disk may show only when the buffered text is flushed; the
// stream state then covers opening, writing and closing together.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::cerr << "report: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

int Report(const ReportArgs& args) {
    if (args.out.empty() && args.csv.empty() && !args.json && args.import.empty()) {
        std::cerr << "report: give --out FILE.html, --csv FILE, --json or --import FILE\n";
        return 2;
    }
    const std::string url = args.db.empty() ? DefaultEventDatabase() : args.db;
    std::string error;
    std::unique_ptr<EventStore> store = OpenEventStore(url, error);
    if (!store) {
        std::cerr << "report: " << error << "\n";
        return 1;
    }
    // Runs before the events are read, so the figures include the imported ones. With no output
    // asked for, the import was the whole job.
    if (!args.import.empty()) {
        if (const int code = Import(args.import, *store); code != 0) return code;
        if (args.out.empty() && args.csv.empty() && !args.json) return 0;
    }
    std::vector<FunnelEvent> events;
    if (!store->ForEachEvent(
            [&](const CollectedEvent& e) {
                events.push_back({e.installId, e.name, e.level, e.win, e.time, e.levelHash});
            },
            error)) {
        std::cerr << "report: " << error << "\n";
        return 1;
    }
    // Needed before the funnel is built, because BuildLevelFunnel asks for the expected tries by
    // hash; an unknown hash answers with no prediction.
    const std::map<std::string, Prediction> predictions = LoadPredictions(args.content);
    const LevelFunnel funnel =
        BuildLevelFunnel(events, [&](const std::string& hash) -> std::optional<double> {
            const auto it = predictions.find(hash);
            return it != predictions.end() ? it->second.expectedTries : std::nullopt;
        });
    if (!args.out.empty() && !WriteFile(args.out, Html(funnel, predictions, store->Describe())))
        return 1;
    if (!args.csv.empty() && !WriteFile(args.csv, Csv(funnel, predictions))) return 1;
    if (args.json) std::cout << FunnelJson(funnel, predictions).dump(2) << "\n";
    return 0;
}

}  // namespace

void AddReportCommand(CLI::App& app) {
    // The options write into this object when the command line is parsed, after this function has
    // returned; the callback's copy of the pointer keeps it alive until then.
    auto args = std::make_shared<ReportArgs>();
    args->content = DefaultContentDir();
    CLI::App* report = app.add_subcommand(
        "report",
        "Per level of the sequence: installs that started, finished, won and stopped there, "
        "attempts per win beside the solver's expected tries, from the collected events");
    report->add_option("--db", args->db,
                       "postgresql://... or a SQLite file (default: events.sqlite in the data "
                       "folder)");
    report->add_option("--out", args->out, "Write the report as one self-contained HTML page");
    report->add_option("--csv", args->csv, "Write the per-level figures as CSV");
    report->add_flag("--json", args->json, "Print the figures as JSON");
    report->add_option("--import", args->import,
                       "First add the desktop game's events.jsonl to the database (again: no "
                       "duplicates)");
    report->add_option("--content", args->content, "Content directory (records.json)")
        ->capture_default_str();
    report->callback([args] { SetExitCode(Report(*args)); });
}

}  // namespace tp::app
