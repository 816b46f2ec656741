/*
 * Declares the command-line options of the commands that play a match and turns the parsed values
 * into MatchOptions. AddMatchOptions registers the shared options first and then adds those of a
 * scripted match. Parsing fills the MatchArgs, and ResolveMatchOptions then checks and combines
 * them, so it must run after parsing and on the same command. Pairs of options that contradict
 * each other are refused by the parser itself, while the remaining checks return an error text,
 * empty on success.
 */
#include "app/MatchArgs.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "engine/content/ShownName.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/Replay.h"
#include "platform/locale/LocalDate.h"

namespace tp::app {

// Binds each option to a field of `args`, which therefore has to outlive the parsing. The order of
// registration matters: excludes looks up the other option by name, so that one must already be
// there.
void AddSharedOptions(CLI::App& cmd, SharedArgs& args, const SharedDefaults& defaults) {
    args.content = DefaultContentDir();
    cmd.add_option("--content", args.content, "Content directory")->capture_default_str();
    cmd.add_option("--level-index", args.levelIndex,
                   "Start at this level of the play sequence (0 to 1000000)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // The validator sees the raw text before it becomes a number; an empty result
                // means accepted. A leading minus gets its own message here.
                if (!text.empty() && text[0] == '-') return std::string("must be 0 or more");
                // Anything but digits is for the conversion to refuse.
                if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                    return std::string();
                // The length is tested first, so stol gets at most seven digits and cannot
                // overflow. "1000000" has seven and is then compared with the limit; "12345678" is
                // refused by its length alone.
                if (text.size() > 7 || std::stol(text) > ClickController::kMaxLevelCount)
                    return "must be at most " + std::to_string(ClickController::kMaxLevelCount) +
                           ", not in range";
                return std::string();
            },
            "0..1000000"));
    cmd.add_option("--level", args.level,
                   "Play this one level file (counter at 0 and kept in memory, empty rotation)");
    // The default is help text only; the field stays empty when the option is not given, and
    // ResolveMatchOptions then leaves the preference file alone.
    cmd.add_option(
        "--prefs", args.prefs,
        std::string("Preference file to read and write (default: ") + defaults.prefs + ")");
    cmd.add_option(
        "--analytics", args.analytics,
        std::string("Append the level events to this file (default: ") + defaults.analytics + ")");
    cmd.add_option("--seed", args.seed,
                   std::string("Seed of the random source (default: ") + defaults.seed + ")");
    // A replay fixes the level and the seed itself, so the options that would choose them are
    // refused beside it.
    cmd.add_option("--replay", args.replay,
                   "Play the match recorded in this replay file (refused when the content changed)")
        ->excludes("--level")
        ->excludes("--level-index")
        ->excludes("--seed");
    cmd.add_flag("--level-picker", args.levelPicker,
                 "Show the debug level picker (top right), whatever game.json says");
    cmd.add_option("--map-level", args.mapLevel,
                   "Replay this reached level of the sequence as from the level map, by its id "
                   "(file name without .json); the counter stays as it is")
        ->excludes("--level")
        ->excludes("--replay");
    cmd.add_option("--daily", args.daily,
                   "Play the daily level of this date (YYYY-MM-DD), as from the level map; "
                   "today for its streak")
        ->excludes("--level")
        ->excludes("--replay")
        ->excludes("--map-level");
}

// Also keeps the pointers of the two tap options, which ResolveMatchOptions needs to restore their
// common order. They belong to the command, so `args` is to be used with this command only.
void AddMatchOptions(CLI::App& cmd, MatchArgs& args) {
    AddSharedOptions(cmd, args.shared, kScriptedDefaults);
    args.tap = cmd.add_option("--tap", args.screenTaps,
                              "A press at screen pixel X,Y[@FRAME] (origin bottom-left)");
    args.tapTrack = cmd.add_option("--tap-track", args.trackTaps,
                                   "A press on track ID at distance D: ID:D[@FRAME]");
    cmd.add_option("--tail", args.options.tail, "Frames to run after the result panel is shown")
        ->capture_default_str();
    cmd.add_option("--frames", args.options.frames, "Stop after this many frames")
        ->capture_default_str();
    cmd.add_option("--screen", args.screen,
                   "Screen size WxH in pixels (default: the content's reference size)");
    cmd.add_option("--locale", args.locale,
                   "Locale name or decimal separator of the percentages (default \".\")");
    cmd.add_option("--losses", args.options.losses,
                   "Count the first level as lost N times in a row: the help after losses "
                   "(game.json lossHelp) shows as it would then; without it there is none")
        ->check(CLI::Range(0, 1000));
    cmd.add_flag("--coach", args.options.coach,
                 "Show the first-run coach on the first levels, as a first run of the game does");
    cmd.add_flag("--frame", args.options.frame,
                 "Frame each level to fill the screen less the HUD, as the game does (game.json "
                 "camera.frame); screen pixels of --tap then land as in the game");
    cmd.add_flag("--allow-skip", args.options.allowSkip,
                 "Let the loss panel offer to skip the level after the losses game.json's "
                 "lossHelp names");
    // A replay brings its own presses and screen.
    cmd.get_option("--replay")->excludes(args.tap)->excludes(args.tapTrack)->excludes("--screen");
}

// Accepts exactly "WxH", such as 1080x1920. Reading the second number has to reach the end of the
// text, so "1080x1920px" fails, and so does "8x8" for being under 16. The outputs are set only on
// success.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(text);
    if (!(in >> w >> x >> h) || x != 'x' || w < 16 || h < 16 || !in.eof()) return false;
    width = w;
    height = h;
    return true;
}

// Starts from the options bound directly by the parser and lays the shared ones over them. Returns
// at the first error, so `options` may be partly filled then and is usable only when the returned
// text is empty.
std::string ResolveMatchOptions(const CLI::App& cmd, const MatchArgs& args, MatchOptions& options) {
    options = args.options;
    options.contentDir = args.shared.content;
    options.levelPicker = args.shared.levelPicker;
    // Without --seed the default in MatchOptions stays.
    if (args.shared.seed) options.seed = *args.shared.seed;
    // Taps keep the order given, across both options.
    std::vector<TapSpec> specs;
    // Next unused entry of each tap list. Each list knows only its own order, so the parse order
    // merges them: --tap A --tap-track B --tap C gives A, B, C.
    std::size_t si = 0, ti = 0;
    for (const CLI::Option* o : cmd.parse_order()) {
        if (o == args.tap && si < args.screenTaps.size())
            specs.push_back({false, args.screenTaps[si++]});
        else if (o == args.tapTrack && ti < args.trackTaps.size())
            specs.push_back({true, args.trackTaps[ti++]});
    }
    if (std::string err = ParseTaps(specs, options.taps); !err.empty()) return err;
    // Comes before the single settings below, so those given on the command line are laid over
    // what the replay sets.
    if (!args.shared.replay.empty()) {
        Replay replay;
        if (std::string err = ReadReplayFile(args.shared.replay, replay); !err.empty()) return err;
        ContentErrors errors;
        // Loaded here because the replay has to be compared with the content; the same set then
        // goes to the match through `options.content`.
        auto content = std::make_shared<ContentSet>(LoadContent(options.contentDir, errors));
        if (!errors.empty()) return "the content has errors:\n" + errors.ToString();
        if (std::string err = ReplayMatchOptions(replay, *content, options); !err.empty())
            return args.shared.replay + ": " + err;
        options.content = std::move(content);
    }
    if (args.shared.levelIndex) {
        // Repeats the bound of the option's validator, so arguments filled in without the parser
        // are held to it too.
        if (*args.shared.levelIndex < 0 ||
            *args.shared.levelIndex > ClickController::kMaxLevelCount)
            return "--level-index must be 0 to " + std::to_string(ClickController::kMaxLevelCount);
        options.levelIndex = args.shared.levelIndex;
    }
    if (!args.shared.level.empty()) options.levelFile = args.shared.level;
    if (!args.shared.mapLevel.empty()) options.mapLevel = args.shared.mapLevel;
    if (!args.shared.daily.empty()) {
        // The date is only tested here; the match gets the text as it was given.
        if (!ParseDate(args.shared.daily))
            return "--daily must be a date YYYY-MM-DD, not \"" + ShownValue(args.shared.daily) +
                   "\"";
        options.daily = args.shared.daily;
    }
    if (!args.shared.prefs.empty()) options.prefsFile = args.shared.prefs;
    if (!args.shared.analytics.empty()) options.analyticsFile = args.shared.analytics;
    // A tail of 0 is valid and ends the run with the result panel, while --frames below needs at
    // least 1.
    if (options.tail < 0 || options.tail > kMaxFrames)
        return "--tail must be 0 to " + std::to_string(kMaxFrames);
    if (options.frames < 1 || options.frames > kMaxFrames)
        return "--frames must be 1 to " + std::to_string(kMaxFrames);
    // An empty --screen skips the parsing and leaves the size in `options` as it was.
    if (!args.screen.empty() &&
        !ParseScreenSize(args.screen, options.screenWidth, options.screenHeight))
        return "--screen must be WxH, e.g. 1080x1920";
    if (!args.locale.empty()) {
        // A separator itself ("," or ".") or a locale name ("de_DE.UTF-8").
        if (args.locale.size() == 1) {
            // A single character is taken as the separator itself, without looking up a locale.
            options.decimalSeparator = args.locale;
        } else {
            try {
                // The constructor throws runtime_error for a name the system does not know, which
                // becomes the error text below. A German locale gives ",".
                const std::locale named(args.locale);
                options.decimalSeparator =
                    std::string(1, std::use_facet<std::numpunct<char>>(named).decimal_point());
            } catch (const std::runtime_error&) {
                return "unknown locale \"" + ShownValue(args.locale) + "\"";
            }
        }
    }
    return {};
}

}  // namespace tp::app
