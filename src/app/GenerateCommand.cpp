/*
 * Makes level files from a recipe and a seed, then reports the kept levels and counts the rejected
 * ones by reason. The command-line options fill one shared GenerateArgs, and the callback hands a
 * copy to Generate, whose return value becomes the exit code. Generate settles the output folder
 * first, runs GenerateLevels, and then writes in a fixed order: records, daily list, contact
 * sheet, printed report. A failure in a later step leaves what the earlier ones wrote in place.
 * With a daily list the level files live in a temporary folder, so whatever reads them has to run
 * before Generate returns.
 */
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "engine/content/JsonNode.h"
#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "engine/render/GlBackend.h"
#include "engine/render/PngFile.h"
#include "game/DailyLevels.h"
#include "game/GameContent.h"
#include "game/GameView.h"
#include "game/LevelGenerator.h"
#include "game/ScriptedMatch.h"
#include "platform/offscreen/OffscreenContext.h"

namespace tp::app {

namespace {

// Options of one run. An empty `sheet`, `records` or `daily` turns that output off.
struct GenerateArgs {
    // Passed on to GenerateLevels. Generate changes its own copy: the progress callback, the
    // output folder and the levels a kept one must not copy.
    GenerateOptions options;
    std::string sheet;  // a contact sheet of the kept levels (PNG)
    bool json = false;
    bool quiet = false;
    std::string records;  // merge the kept levels' records into this file
    std::string daily;    // write the kept levels as this daily list's seeds
    bool append = false;  // after the daily list's levels, copying none of them
};

// A folder of its own under the system's temporary one; empty when none can be made.
std::string MakeScratchFolder() {
    // With an error code the call reports a missing temporary folder through `ec` instead of
    // throwing.
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "trackpaint-daily-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the writable buffer, and `pattern` then
    // holds the name of the folder it made.
    if (ec || !::mkdtemp(pattern.data())) return {};
    return pattern;
}

// The recipe as the daily list names it: relative to the content folder, which must hold it.
std::string RecipeInContent(const GenerateOptions& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are made canonical before they are compared, so a symbolic link or a ".." in one
    // spelling does not hide that the recipe lies in the content folder.
    const fs::path recipe = fs::weakly_canonical(o.recipeFile, ec);
    const fs::path content = fs::weakly_canonical(o.contentDir, ec);
    const std::string rel = recipe.lexically_relative(content).generic_string();
    // A recipe /a/content/generator.json with content /a/content gives "generator.json" and
    // passes; /a/other.json gives "../other.json" and is refused by its leading "..".
    if (ec || rel.empty() || rel.rfind("..", 0) == 0) return {};
    return rel;
}

// The kept levels as seeds of the daily list `file`, which keeps its epoch and comment.
std::string WriteDailyList(const GenerateArgs& args, const GenerateReport& r,
                           const std::string& recipe) {
    // Stays a JSON null when the list cannot be opened, so a new daily list can be started under
    // that name.
    nlohmann::ordered_json previous;
    if (std::ifstream in(args.daily, std::ios::binary); in) {
        // Parsing runs with exceptions off: bad JSON comes back as a discarded value, and the
        // function returns before the file is opened for writing.
        previous = nlohmann::ordered_json::parse(in, nullptr, false);
        if (previous.is_discarded()) return args.daily + " is no JSON document";
    }
    // Opening for output empties the file, which is why the old list has to be read completely
    // before this line.
    std::ofstream out(args.daily, std::ios::binary);
    out << GeneratedLevelText(
        DailyListJson(previous, recipe, args.options.seed, r.kept, args.append));
    // Closing flushes the buffer, so a write that fails only at the end still shows in the state
    // tested next.
    out.close();
    return out ? std::string() : "cannot write " + args.daily;
}

// Redraws one terminal line, as the carriage return goes back to its start. The filled part is a
// whole-number share: 7 kept of 20 gives 7 * 30 / 20 = 10 of the 30 cells. A count of 0 draws a
// full bar instead of dividing by zero. `kept` must not exceed `count`, or the width of the blank
// part would turn negative.
void DrawBar(int candidates, int kept, int count, int budget) {
    constexpr int kWidth = 30;
    const int filled = count ? kept * kWidth / count : kWidth;
    std::fprintf(stderr, "\r[%s%s] %d/%d kept, %d candidates (at most %d)",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), kept, count,
                 candidates, budget);
    std::fflush(stderr);
}

// The end of each kept level's best match, small, six to a row.
std::string DrawSheet(const GenerateArgs& args, const GenerateReport& r) {
    // Pixel size of one cell and the cells in a row. Each match is played and drawn at exactly
    // this screen size, so nothing is scaled.
    constexpr int kWidth = 216, kHeight = 384, kColumns = 6;
    std::string error;
    // The context has to exist before the backend, which issues OpenGL calls. It is also declared
    // first so that it is destroyed last, after the view and the backend that use it.
    auto context = OffscreenContext::Create(kWidth, kHeight, 1, error);
    if (!context) return "no offscreen OpenGL ES 3 context for the sheet: " + error;
    auto gpu = GlBackend::Create(error);
    if (!gpu) return error;
    // Rounds up: 7 levels give (7 + 5) / 6 = 2 rows, and 6 give (6 + 5) / 6 = 1. The callers pass
    // at least one kept level.
    const int rows = (static_cast<int>(r.kept.size()) + kColumns - 1) / kColumns;
    PixelImage sheet;
    // With fewer than six levels the sheet is only as wide as they need: 4 levels make it 864
    // pixels wide.
    sheet.width = kWidth * std::min<int>(kColumns, static_cast<int>(r.kept.size()));
    sheet.height = kHeight * rows;
    // Four bytes a pixel, all 255: cells left over in the last row stay opaque white.
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 255);
    for (std::size_t k = 0; k < r.kept.size(); ++k) {
        MatchOptions o;
        o.contentDir = args.options.contentDir;
        o.levelFile = r.kept[k].file;
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        // The match stops once the result panel is up, without extra frames after it.
        o.tail = 0;
        o.drawn = true;
        for (std::size_t i = 0; i < r.kept[k].record.best.size(); ++i) {
            ScriptedTap tap;
            tap.track = r.kept[k].record.best[i].track;
            tap.distance = r.kept[k].record.best[i].distance;
            // The taps of the best placement go in on frames 1, 2, 3 and so on, one a frame in the
            // record's order.
            tap.frame = static_cast<int>(i) + 1;
            o.taps.push_back(tap);
        }
        ScriptedMatch match(o);
        if (!match.Start()) return match.Report().error;
        // Plays the match to its end without drawing; only the final state is drawn below.
        while (match.Step()) {
        }
        GameView view(*gpu, match.content().game);
        view.Draw(match.engine(), kWidth, kHeight);
        if (std::string e = gpu->TakeError(); !e.empty()) return "drawing failed: " + e;
        // One context serves all the levels, so its pixels are copied out before the next level is
        // drawn over them.
        const PixelImage image = context->Read();
        // Cells fill from left to right, then down: k = 8 is column 2 of row 1, at x0 = 432 and y0
        // = 384.
        const int x0 = static_cast<int>(k % kColumns) * kWidth;
        const int y0 = static_cast<int>(k / kColumns) * kHeight;
        // Copies row by row, because a row of the sheet is longer than one of the image. Both
        // limits are the smaller of cell and image, so an image of another size cannot run into
        // the neighbouring cells.
        for (int y = 0; y < kHeight && y < image.height; ++y)
            std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 4,
                        std::min(kWidth, image.width) * 4,
                        sheet.pixels.begin() +
                            (static_cast<std::ptrdiff_t>(y0 + y) * sheet.width + x0) * 4);
    }
    if (!WritePng(args.sheet, sheet, error)) return error;
    return {};
}

// Two decimals for the printed report: 1.456 becomes 1.46. The JSON output does not go through
// here.
std::string Rounded(float v) {
    return FormatFloat(std::round(v * 100.0f) / 100.0f);
}

// Returns 0 when the full count was kept, 1 when the budget ran out or an output could not be
// written, and 2 for a bad request, content errors or a failed generation. Takes its arguments by
// value because it changes the options.
int Generate(GenerateArgs args) {
    // Only on a terminal, so a redirected stderr gets no carriage returns.
    const bool bar = !args.quiet && isatty(fileno(stderr));
    if (bar) args.options.progress = DrawBar;
    std::string dailyRecipe, scratch;
    if (!args.daily.empty()) {
        // Checked before any level is made, so a recipe that the list could not name stops the run
        // at once.
        dailyRecipe = RecipeInContent(args.options);
        if (dailyRecipe.empty()) {
            std::cerr << "trackpaint generate: --daily: the recipe " << args.options.recipeFile
                      << " is not inside the content folder " << args.options.contentDir
                      << ", so the game could not make the levels again\n";
            return 2;
        }
        if (args.append) {
            // The list's levels, made again, are levels a kept one must not copy.
            ContentErrors errors;
            ContentSet set = LoadGameAndHud(args.options.contentDir, errors);
            ReadDailyList(args.options.contentDir, args.daily, args.daily, set, errors);
            // Only entries made from a seed are made again here; the others are passed over.
            for (const DailyLevel& d : set.daily)
                if (d.FromSeed())
                    args.options.againstLevels.push_back(MakeDailyLevel(set, d, errors));
            // One check covers loading the content, reading the list and making its levels, since
            // all three add to the same errors.
            if (!errors.empty()) {
                std::cerr << "trackpaint generate: --append: " << errors.ToString();
                return 2;
            }
        }
        // The daily list ships seeds: the level files are made outside the content folder (as
        // the game makes them again: no schema hint) and removed afterwards.
        scratch = MakeScratchFolder();
        if (scratch.empty()) {
            std::cerr << "trackpaint generate: cannot make a temporary folder\n";
            return 2;
        }
        // The options exclude --out together with --daily, so no folder the user chose is replaced
        // here.
        args.options.outDir = scratch;
    } else if (args.options.outDir.empty()) {
        std::cerr << "trackpaint generate: --out or --daily is required\n";
        return 2;
    }
    // Removed on every way out, after the sheet is drawn from the files.
    const std::unique_ptr<std::string, void (*)(std::string*)> removeScratch(
        &scratch, [](std::string* folder) {
            // The pointer only borrows `scratch`, which is declared earlier and so outlives it;
            // the deleter removes the folder and frees no memory. Without --daily the string is
            // empty and nothing is removed.
            std::error_code ec;
            if (!folder->empty()) std::filesystem::remove_all(*folder, ec);
        });
    const GenerateReport r = GenerateLevels(args.options);
    // Ninety spaces between two carriage returns wipe the bar and leave the cursor at the start of
    // the line.
    if (bar) std::fprintf(stderr, "\r%*s\r", 90, "");
    if (!r.error.empty()) {
        std::cerr << "trackpaint generate: " << r.error << (r.error.back() == '\n' ? "" : "\n");
        return 2;
    }
    if (!args.records.empty()) {
        ContentErrors errors;
        LevelRecords records;
        // A records file that cannot be opened counts as empty, so the first run creates it.
        if (std::ifstream in(args.records); in) {
            const auto json = ReadJsonFile(args.records, args.records, errors);
            if (json) records = ParseLevelRecords(*json, args.records, errors);
        }
        // Stops before the write below, so a records file with errors is not replaced by one
        // holding only the new levels.
        if (!errors.empty()) {
            std::cerr << "trackpaint generate: " << errors.ToString();
            return 2;
        }
        // Merged by level id: a record with the same id is replaced, the others stay.
        for (const GeneratedLevel& k : r.kept) records.levels[k.record.id] = k.record;
        if (std::string e = WriteLevelRecords(args.records, records); !e.empty()) {
            std::cerr << "trackpaint generate: " << e << "\n";
            return 1;
        }
    }
    const int kept = static_cast<int>(r.kept.size());
    // What was kept is written even when the budget ran out first: another seed can add to it.
    if (!args.daily.empty() && kept > 0)
        if (std::string e = WriteDailyList(args, r, dailyRecipe); !e.empty()) {
            std::cerr << "trackpaint generate: --daily: " << e << "\n";
            return 1;
        }
    if (!args.sheet.empty() && kept > 0)
        if (std::string e = DrawSheet(args, r); !e.empty()) {
            std::cerr << "trackpaint generate: --sheet: " << e << "\n";
            return 1;
        }
    if (args.json) {
        // The ordered type keeps the keys in the order they are set here.
        nlohmann::ordered_json doc;
        doc["recipe"] = args.options.recipeFile;
        doc["recipeHash"] = r.recipeHash;
        doc["seed"] = args.options.seed;
        doc["count"] = args.options.count;
        // Both branches must have the same type, hence the explicit null when no family was
        // chosen.
        doc["family"] = args.options.family.empty() ? nlohmann::ordered_json(nullptr)
                                                    : nlohmann::ordered_json(args.options.family);
        doc["candidates"] = r.candidates;
        doc["budget"] = r.budget;
        doc["kept"] = kept;
        nlohmann::ordered_json rejected = nlohmann::ordered_json::object();
        for (const auto& [why, n] : r.rejected) rejected[why] = n;
        doc["rejected"] = rejected;
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (const GeneratedLevel& k : r.kept) {
            nlohmann::ordered_json e;
            e["file"] = k.file;
            e["id"] = k.record.id;
            e["family"] = k.family;
            e["candidate"] = k.candidate;
            e["name"] = k.name;
            e["winShare"] = JsonFloat(k.record.winShare);
            // Null when the record holds no expected tries; the text report prints 0 in that case.
            e["expectedTries"] = k.record.expectedTries ? JsonFloat(*k.record.expectedTries)
                                                        : nlohmann::ordered_json(nullptr);
            e["marginPercent"] = JsonFloat(k.record.marginPercent);
            e["bestSeconds"] = JsonFloat(k.bestSeconds);
            e["medianSeconds"] = JsonFloat(k.medianSeconds);
            e["naiveWins"] = k.naiveWins;
            levels.push_back(e);
        }
        doc["levels"] = levels;
        std::cout << DumpJson(doc) << "\n";
    } else {
        // With --daily the level's file is about to be removed, so its id is printed in place of
        // the path.
        for (const GeneratedLevel& k : r.kept)
            std::cout << "kept " << (scratch.empty() ? k.file : k.record.id) << ": \"" << k.name
                      << "\", " << Rounded(k.record.expectedTries.value_or(0.0f))
                      << " expected tries, best by " << Rounded(k.record.marginPercent)
                      << " points\n";
        std::cout << "made " << r.candidates << " candidates, kept " << kept << " of "
                  << args.options.count << "\n";
        for (const auto& [why, n] : r.rejected)
            std::cout << "  " << n << " rejected: " << why << "\n";
    }
    // Reached after all outputs are written, so a short run still leaves its levels and ends with
    // 1.
    if (kept < args.options.count) {
        std::string worst;
        int most = 0;
        // Finds the most frequent reason. The strict comparison keeps the first of equals: with
        // counts 4, 9, 9 the second entry wins.
        for (const auto& [why, n] : r.rejected)
            if (n > most) {
                most = n;
                worst = why;
            }
        std::cerr << "trackpaint generate: the candidate budget (" << r.budget << ") ran out with "
                  << kept << " of " << args.options.count
                  << " levels kept; most candidates were rejected for: " << worst << " (" << most
                  << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The options store references into `args`, and parsing happens after this function has returned.
// The callback's shared pointer keeps the object alive until then.
void AddGenerateCommand(CLI::App& app) {
    auto args = std::make_shared<GenerateArgs>();
    CLI::App* cmd = app.add_subcommand(
        "generate",
        "Make level files from a recipe; keep only those check passes quietly and the solver "
        "vets, and say why the others were rejected");
    // Set before --content is registered, because capture_default_str copies the current value
    // into the help text.
    args->options.contentDir = DefaultContentDir();
    cmd->add_option("--recipe", args->options.recipeFile, "The recipe (content/generator.json)")
        ->required();
    cmd->add_option("--seed", args->options.seed, "Seed of the run")
        ->required()
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--count", args->options.count, "Levels to keep")
        ->required()
        ->check(CLI::PositiveNumber);
    cmd->add_option("--out", args->options.outDir,
                    "Folder the kept levels are written to (required without --daily)");
    cmd->add_option("--jobs", args->options.jobs, "Matches played at once (default: every core)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--family", args->options.family, "Make levels of this family only");
    cmd->add_option("--content", args->options.contentDir, "Content directory")
        ->capture_default_str();
    cmd->add_option("--against", args->options.against,
                    "Content levels a kept one must not copy (names like levels/x.json)");
    cmd->add_option("--records", args->records,
                    "Merge the kept levels' records into this records file");
    cmd->add_option("--sheet", args->sheet,
                    "Draw the end of each kept level's best match on one PNG contact sheet");
    // Excluding by name needs --out to be registered already, so it has to stay above this option.
    cmd->add_option("--daily", args->daily,
                    "Write the kept levels as the seeds of this daily list (content/daily.json), "
                    "with their records (also when the budget runs out first), and no level "
                    "file. The recipe must be inside the content folder")
        ->excludes("--out");
    // Needs --daily by name, so it has to come after it.
    cmd->add_flag("--append", args->append,
                  "With --daily: add the kept levels after the list's own, none a near-copy of "
                  "them")
        ->needs("--daily");
    cmd->add_flag("--json", args->json, "Print one JSON document");
    cmd->add_flag("--quiet", args->quiet, "No progress bar even on a terminal");
    cmd->callback([args] { SetExitCode(Generate(*args)); });
}

}  // namespace tp::app
