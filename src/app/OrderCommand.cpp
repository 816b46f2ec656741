/*
 * Sorts the level files of the pool folders into a play sequence and a rotation, and writes both
 * lists into game.json. Order gathers the files, requires a fresh record for each, leaves out the
 * unsuitable ones and near-copies, and passes the rest to OrderStaircase. While ordering, a
 * callback plays matches to find out whether the answer of one level also wins the next. Only the
 * two lists in game.json are replaced, and a dry run stops before that.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "engine/content/ShownName.h"
#include "engine/spline/SplineCurve.h"
#include "game/DifficultyCheck.h"
#include "game/GameContent.h"
#include "game/LevelGenerator.h"
#include "game/LevelRecords.h"
#include "game/LevelSolver.h"
#include "game/LevelStaircase.h"
#include "game/MatchRunner.h"

namespace tp::app {

namespace {

namespace fs = std::filesystem;

// Options of one run, with their defaults.
struct OrderArgs {
    // The folder that holds game.json; the pools are relative to it.
    std::string contentDir;
    // Content folders of the levels to order: the authored ones and the made ones.
    std::vector<std::string> pools{"levels", "levels/gen"};
    int chapters = 10;
    int rotation = 30;
    int jobs = 0;
    bool dryRun = false;
};

// Binary mode keeps the line ends as they are, so text that is written back differs only where it
// was edited. A file that cannot be opened gives an empty text.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// game.json with one of its top-level lists of file names replaced, the rest as written.
bool ReplaceList(std::string& text, const std::string& key, const std::vector<std::string>& files) {
    // Matches by layout, not by parsing: a line break, exactly two spaces, then the key. A deeper
    // "levels" has more indentation and is not found, and the opening quote keeps "levels" from
    // matching "randLevels".
    const std::string head = "\n  \"" + key + "\": [";
    const std::size_t from = text.find(head);
    if (from == std::string::npos) return false;
    // The list ends at the first closing bracket, so the file names in it must not contain one.
    const std::size_t to = text.find(']', from + head.size());
    if (to == std::string::npos) return false;
    // Rebuilds the list with one name a line, indented by four spaces, and a comma before all but
    // the first. An empty list leaves just the two brackets.
    std::string body = head;
    for (std::size_t i = 0; i < files.size(); ++i)
        body += std::string(i ? "," : "") + "\n    \"" + files[i] + "\"";
    body += "\n  ]";
    text.replace(from, to + 1 - from, body);
    return true;
}

// Returns 2 when the content, a record or game.json is unusable, 1 when the order was written but
// breaks the staircase somewhere, and 0 otherwise.
int Order(const OrderArgs& args) {
    ContentErrors errors;
    ContentSet content = LoadContent(args.contentDir, errors);
    if (!errors.empty()) {
        std::cerr << "trackpaint order: " << errors.ToString();
        return 2;
    }
    // The levels to order: every level file of the pool folders, folder by folder, in name order.
    std::vector<std::string> names;
    // Keeps the first position of a name, so a folder given twice adds its levels once.
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    for (const std::string& pool : args.pools) {
        std::vector<std::string> made;
        std::error_code ec;
        // With the error code a folder that cannot be opened yields no entries instead of
        // throwing.
        for (const auto& e : fs::directory_iterator(fs::path(args.contentDir) / pool, ec))
            if (e.path().extension() == ".json")
                made.push_back((fs::path(pool) / e.path().filename()).string());
        // A directory is listed in no fixed order; sorting gives the same sequence on each
        // machine.
        std::sort(made.begin(), made.end());
        for (const auto& m : made) add(m);
    }
    const auto gameJson = nlohmann::json::parse(ReadText(fs::path(args.contentDir) / "game.json"));
    std::vector<StairLevel> pool;
    std::vector<LevelShape> shapes;
    for (const std::string& name : names) {
        // A negative index means the content does not list this file yet, so it is added to the
        // set, which later matches also use.
        int index = content.FindFile(name);
        if (index < 0) {
            index = AddLevelFile(content, (fs::path(args.contentDir) / name).string(), errors);
            if (!errors.empty()) {
                std::cerr << "trackpaint order: " << errors.ToString();
                return 2;
            }
        }
        const LevelFile& file = content.levelFiles[static_cast<std::size_t>(index)];
        // The record has to carry the hash computed below from today's game.json and level file. A
        // mismatch ends the whole run, as ordering by outdated tries would be wrong.
        const LevelRecord* record = content.records.Find(LevelId(name));
        const std::string hash = LevelMatchHash(
            gameJson, nlohmann::json::parse(ReadText(fs::path(args.contentDir) / name)));
        if (!record || record->hash != hash) {
            std::cerr << "trackpaint order: " << name
                      << " has no record or a stale one: run trackpaint records first\n";
            return 2;
        }
        // Has to come before the value is read further down, where it is dereferenced without a
        // test.
        if (!record->expectedTries) {
            std::cout << "left out " << name << ": no placement wins\n";
            continue;
        }
        // Generated and tutorial levels skip this block; the others are solved afresh, which is
        // the slow part of the loop.
        if (!file.generated && !file.tutorialLevel) {
            // An authored level keeps the rules a made one is kept by.
            SolveOptions o = DifficultySolveOptions(args.contentDir,
                                                    (fs::path(args.contentDir) / name).string());
            o.jobs = args.jobs;
            const SolveReport r = SolveLevel(o);
            std::string why;
            if (!r.error.empty()) {
                std::cerr << "trackpaint order: " << name << ": " << r.error << "\n";
                return 2;
            }
            const LevelDifficulty level{file.file, -1, r};
            // The first rule that is broken names the reason; later ones are not checked any more.
            for (const DifficultyRule& rule : DifficultyRules())
                if (!why.size() && rule.check(level, nullptr)) why = std::string(rule.name);
            // Frames to seconds at 60 a second: a best match of 450 frames is 7.5 s and passes,
            // one of 240 is 4 s and is left out.
            const float best = static_cast<float>(r.best.lengthFrames) / 60.0f;
            const float median = r.medianLengthFrames / 60.0f;
            // When all counted placements win, the level cannot be lost. This and the length test
            // run only if no earlier reason was found.
            if (why.empty() && r.wins == r.counted) why = "every placement wins";
            if (why.empty() && (best < 5.0f || best > 15.0f || median < 5.0f || median > 15.0f))
                why = "matches outside 5 to 15 s";
            if (!why.empty()) {
                std::cout << "left out " << name << ": " << why << "\n";
                continue;
            }
        }
        // Levels made by different runs, and authored ones, may copy each other.
        const LevelShape shape = ShapeOf(file);
        // A copy has the same signature and a distance under 0.6. Only levels kept so far are
        // compared, so the earlier one stays and the order of the pool folders decides which that
        // is.
        bool copy = false;
        for (const LevelShape& other : shapes)
            copy =
                copy || (other.signature == shape.signature && ShapeDistance(shape, other) < 0.6f);
        if (copy) {
            std::cout << "left out " << name << ": a near-copy of a level before it\n";
            continue;
        }
        // Stored only now, so a level that was left out does not block a later one like it.
        shapes.push_back(shape);
        StairLevel l;
        l.file = name;
        l.tries = *record->expectedTries;
        l.tutorial = file.tutorialLevel;
        l.ideas = IdeasOf(file, *record, content.game.controller.CheckDistanceStartPoints);
        pool.push_back(l);
    }
    // A player who repeats the answer of the level before must not win the next one with it.
    auto shared = std::make_shared<const ContentSet>(content);
    // Filled by `follows` while OrderStaircase runs, so it is read only after that call.
    std::map<std::string, int> answers;  // matches played, for the summary
    // Tells whether `level` may come right after `before`, by playing the best answer of `before`
    // on it. True also when that answer cannot be given there: no record or answer, a level not
    // found, another number of points, a missing track or a distance beyond its end.
    auto follows = [&](const std::string& before, const std::string& level) {
        const LevelRecord* r = shared->records.Find(LevelId(before));
        // Looked up by its plain name first, then by the shown form of its full path, as a level
        // added from a pool folder may be listed that way.
        const int index =
            shared->FindFile(level) >= 0
                ? shared->FindFile(level)
                : shared->FindFile(ShownFile((fs::path(args.contentDir) / level).string()));
        if (!r || r->best.empty() || index < 0) return true;
        const LevelFile& file = shared->levelFiles[static_cast<std::size_t>(index)];
        if (static_cast<int>(r->best.size()) != file.playerPointCount) return true;
        const std::vector<SplineCurve> curves = file.Curves();
        MatchOptions o;
        // The loaded set is shared by these matches, so the content is not read again for each
        // pair tried.
        o.content = shared;
        o.levelFile = shared->levelFileNames[static_cast<std::size_t>(index)];
        o.tail = 0;
        for (std::size_t i = 0; i < r->best.size(); ++i) {
            const int t = file.TrackIndex(r->best[i].track);
            // A point at 12 on a curve of length 10 cannot be placed, so the answer does not carry
            // over.
            if (t < 0 || r->best[i].distance >= curves[static_cast<std::size_t>(t)].Length())
                return true;
            ScriptedTap tap;
            tap.track = r->best[i].track;
            tap.distance = r->best[i].distance;
            // One tap a frame from frame 1, in the record's order.
            tap.frame = static_cast<int>(i) + 1;
            o.taps.push_back(tap);
        }
        ++answers["played"];
        const MatchReport m = RunMatch(o);
        // The order of the tests matters: "win" is read only once the match ended normally and was
        // launched.
        const bool win = m.exitCode == 0 && !m.document["launchFrame"].is_null() &&
                         m.document["win"].get<bool>();
        if (win) ++answers["won"];
        return !win;
    };
    const Staircase s = OrderStaircase(pool, args.chapters, args.rotation, follows);
    std::cout << "the best answer of the level before, tried on " << answers["played"]
              << " levels, won " << answers["won"] << " of them, which went elsewhere\n";
    for (const std::string& n : s.notes) std::cout << "note: " << n << "\n";
    // Tries in play order, found again by file name, because the staircase returns names only.
    std::vector<float> tries;
    for (const std::string& f : s.levels)
        for (const StairLevel& l : pool)
            if (l.file == f) tries.push_back(l.tries);
    const std::vector<std::string> breaks = StaircaseBreaks(tries);
    for (const std::string& b : breaks) std::cout << "break: " << b << "\n";
    // Rounds up, so a last chapter that is not full still counts.
    std::cout << s.levels.size() << " levels in "
              << (s.levels.size() + kChapterLength - 1) / kChapterLength << " chapters, "
              << s.randLevels.size() << " in the rotation\n";
    // A dry run returns 0 even when breaks were printed.
    if (args.dryRun) return 0;
    const fs::path gamePath = fs::path(args.contentDir) / "game.json";
    std::string text = ReadText(gamePath);
    // Both replacements are made in memory first, so a missing list leaves the file on disk
    // untouched.
    if (!ReplaceList(text, "levels", s.levels) || !ReplaceList(text, "randLevels", s.randLevels)) {
        std::cerr << "trackpaint order: " << ShownContentFile(args.contentDir, "game.json")
                  << " has no top-level \"levels\" and \"randLevels\" lists to replace\n";
        return 2;
    }
    // The temporary stream is closed at the end of this statement, before the message is printed.
    std::ofstream(gamePath, std::ios::binary) << text;
    std::cout << "wrote the lists of " << ShownContentFile(args.contentDir, "game.json") << "\n";
    return breaks.empty() ? 0 : 1;
}

}  // namespace

// The callback holds the shared arguments, since the options refer to their fields after this
// function has returned.
void AddOrderCommand(CLI::App& app) {
    auto args = std::make_shared<OrderArgs>();
    CLI::App* cmd = app.add_subcommand(
        "order",
        "Order the authored and the made levels into chapters (a staircase with rests) and "
        "write the levels and randLevels lists of game.json");
    args->contentDir = DefaultContentDir();
    cmd->add_option("--content", args->contentDir, "Content directory")->capture_default_str();
    // Folders given here replace the two defaults.
    cmd->add_option("--pool", args->pools, "Content folders whose level files are ordered")
        ->capture_default_str();
    cmd->add_option("--chapters", args->chapters, "Chapters of the play sequence")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cmd->add_option("--rotation", args->rotation, "Fewest levels of the rotation")
        ->capture_default_str();
    cmd->add_option("--jobs", args->jobs, "Matches played at once (default: every core)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_flag("--dry-run", args->dryRun, "Print the order without writing game.json");
    cmd->callback([args] { SetExitCode(Order(*args)); });
}

}  // namespace tp::app
