/*
 * Registers the records subcommand, which solves levels and stores the outcome in the content's
 * records.json. The callback hands the parsed options to MakeRecords, which loads the content,
 * settles the list of names and solves them one after another into a copy of the existing records.
 * That copy is written back only after the last level, so an error on the way leaves the file as
 * it was. Exit code 2 stands for bad content or a failed solve, 1 for a failed write.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "game/DifficultyCheck.h"
#include "game/GameContent.h"
#include "game/LevelRecords.h"
#include "game/LevelSolver.h"

namespace tp::app {

namespace {

namespace fs = std::filesystem;

struct RecordsArgs {
    std::string contentDir;
    std::vector<std::string> levels;  // content-relative names; empty: every listed level
    int jobs = 0;
    bool staleOnly = false;
    bool quiet = false;
};

int MakeRecords(const RecordsArgs& args) {
    ContentErrors errors;
    ContentSet content = LoadContent(args.contentDir, errors);
    if (!errors.empty()) {
        std::cerr << "trackpaint records: " << errors.ToString();
        return 2;
    }
    std::vector<std::string> names = args.levels;
    if (names.empty()) {
        // Indices are compared, so a level in both lists is solved once: levels {0, 1} and
        // randLevels {1, 2} give files 0, 1, 2.
        std::vector<int> seen;
        for (const auto* list : {&content.levels, &content.randLevels})
            for (const int i : *list)
                if (std::find(seen.begin(), seen.end(), i) == seen.end()) {
                    seen.push_back(i);
                    names.push_back(content.levelFileNames[static_cast<std::size_t>(i)]);
                }
    }
    // Starting from the stored records keeps those of levels this run does not solve.
    LevelRecords records = content.records;
    const bool bar = !args.quiet && isatty(fileno(stderr));
    std::size_t solved = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
        const std::string& name = names[n];
        const bool listed = content.FindFile(name) >= 0;
        const std::string level = listed ? name : (fs::path(args.contentDir) / name).string();
        if (!listed) {
            // A level outside the lists, such as a made one not yet ordered.
            AddLevelFile(content, level, errors);
            if (!errors.empty()) {
                std::cerr << "trackpaint records: " << errors.ToString();
                return 2;
            }
        }
        const std::string hash = LevelMatchHash(content, level);
        if (args.staleOnly) {
            const LevelRecord* r = records.Find(LevelId(name));
            // Only an equal hash skips the level; one without a record falls through and is
            // solved.
            if (r && r->hash == hash) continue;
        }
        // The padding lets a short name overwrite a longer one from the previous round. n + 1
        // counts skipped levels too.
        if (bar) std::fprintf(stderr, "\r%zu/%zu %-40s", n + 1, names.size(), name.c_str());
        // As finely as the difficulty check and the generator measure.
        SolveOptions o = DifficultySolveOptions(args.contentDir, level);
        o.jobs = args.jobs;
        const SolveReport report = SolveLevel(o);
        if (!report.error.empty()) {
            std::cerr << "\ntrackpaint records: " << name << ": " << report.error << "\n";
            return 2;
        }
        LevelRecord r = MakeLevelRecord(report, hash);
        r.id = LevelId(name);
        // std::move is only a cast here, so r.id is still intact when it picks the slot; the move
        // itself happens in the assignment after that.
        records.levels[r.id] = std::move(r);
        ++solved;
    }
    if (bar) std::fprintf(stderr, "\r%60s\r", "");
    const std::string path = (fs::path(args.contentDir) / "records.json").string();
    if (std::string e = WriteLevelRecords(path, records); !e.empty()) {
        std::cerr << "trackpaint records: " << e << "\n";
        return 1;
    }
    std::cout << "solved " << solved << " of " << names.size() << " levels; " << path << " holds "
              << records.levels.size() << " records\n";
    return 0;
}

}  // namespace

void AddRecordsCommand(CLI::App& app) {
    auto args = std::make_shared<RecordsArgs>();
    CLI::App* cmd = app.add_subcommand(
        "records",
        "Solve levels and store what the game uses of each (best placement, margin, win share, "
        "expected tries) in the content's records.json");
    // capture_default_str reads the value at the moment it is called, so the default has to be set
    // first.
    args->contentDir = DefaultContentDir();
    cmd->add_option("LEVELS", args->levels,
                    "Levels to solve, named inside the content folder like levels/x.json "
                    "(default: every listed level)");
    cmd->add_option("--content", args->contentDir, "Content directory")->capture_default_str();
    cmd->add_option("--jobs", args->jobs, "Matches played at once (default: every core)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_flag("--stale", args->staleOnly,
                  "Only levels whose record is missing or no longer matches");
    cmd->add_flag("--quiet", args->quiet, "No progress even on a terminal");
    cmd->callback([args] { SetExitCode(MakeRecords(*args)); });
}

}  // namespace tp::app
