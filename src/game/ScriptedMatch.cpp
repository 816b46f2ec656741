/*
 * Plays the game headlessly from a list of timed presses and turns what happened into a JSON
 * document with an exit code. Start checks the options, builds the engine and scene and hooks two
 * observers into the click controller. Each Step queues the press due on that frame, runs one
 * engine frame and decides whether the run is over. The observers gather touches and close the
 * previous match when a new level starts; Step then records which level the new match plays.
 * Report combines those records with the live state of the controller, the log and the analytics,
 * so it can be called between steps.
 */
#include "game/ScriptedMatch.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/content/JsonWriter.h"
#include "engine/content/ShownName.h"
#include "engine/math/FloatText.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/DailyLevels.h"
#include "game/GameBuilder.h"
#include "game/GameScene.h"
#include "game/MatchStateJson.h"
#include "game/StarTracker.h"
#include "hud/HudSnapshot.h"
#include "platform/analytics/FileAnalyticsClient.h"
#include "platform/locale/LocalDate.h"
#include "platform/storage/FilePreferenceStore.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {

nlohmann::ordered_json Vec3Json(glm::vec3 v) {
    return nlohmann::ordered_json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
}

// Writes each value with its own JSON type. The last branch takes whatever is left to be a string,
// and std::get throws if the variant ever holds another type.
nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (auto* i = std::get_if<int>(&value))
            out[key] = *i;
        else if (auto* b = std::get_if<bool>(&value))
            out[key] = *b;
        else if (auto* f = std::get_if<float>(&value))
            out[key] = JsonFloat(*f);
        else
            out[key] = std::get<std::string>(value);
    }
    return out;
}

// Room for the log lines of one match, made at each level start.
constexpr std::size_t kLogLinesPerMatch = 256;
constexpr std::size_t kLogBytesPerMatch = 16 * 1024;

// How far inside an open end a press at or past that end lands: a press on the very end sits on
// the edge of the track's touch band and hits nothing.
constexpr float kTapEndInset = 0.01f;

// The screen point of a track's centre line in the live level, through the main camera; an
// error text (and no point) for a track the level does not have. A distance past an open end
// is noted with the track's length, for a warning made after the match: the press's frame
// allocates nothing.
std::optional<glm::vec2> TrackScreenPoint(Engine& engine, ClickController& controller,
                                          const std::string& id, float distance, std::string& error,
                                          float& pastEndOfLength) {
    SplineContainer* c =
        controller.splineContainers ? FindTrack(*controller.splineContainers, id) : nullptr;
    // The message lists the tracks the level does have. TrackObjectName of an empty id supplies
    // the object-name prefix, whose length is cut off each name to leave the id.
    if (!c) {
        std::string tracks;
        if (controller.splineContainers)
            for (const SplineContainer* t : *controller.splineContainers)
                tracks += (tracks.empty() ? "" : ", ") +
                          t->gameObject().name().substr(TrackObjectName("").size());
        error = "--tap-track: the level has no track \"" + ShownValue(id) +
                "\" (tracks: " + tracks + ")";
        return std::nullopt;
    }
    const SplineCurve& curve = c->spline->curve();
    // A loop wraps the distance by itself; an open track keeps the press on the track.
    if (!curve.Closed()) {
        // Only a press beyond the end is noted. On an open track 5 long, a distance of 7 notes the
        // length 5 and lands at 4.99, a distance of exactly 5 lands at 4.99 without a note, and a
        // negative one lands at 0.01, also without a note.
        if (distance > curve.Length()) pastEndOfLength = curve.Length();
        distance = std::clamp(distance, kTapEndInset, curve.Length() - kTapEndInset);
    }
    const glm::vec3 world = curve.PositionAtDistance(distance);
    const glm::vec3 screen = engine.mainCamera()->WorldToScreenPoint(world);
    return glm::vec2(screen.x, screen.y);
}

}  // namespace

ScriptedMatch::ScriptedMatch(MatchOptions options) : options_(std::move(options)) {}

ScriptedMatch::~ScriptedMatch() {
    // The scene's components point into the engine; the capture listens to its log.
    scene_.reset();
    capture_.reset();
    engine_.reset();
}

// Checks everything it can before building: content first, then the map and daily options, and the
// scene last. Each failure leaves its text in error_ and sets done_, so Step does nothing and
// Report returns the text.
bool ScriptedMatch::Start() {
    ContentErrors errors;
    // content_ is this run's own copy, so a level file added below does not change the caller's
    // content.
    if (options_.content)
        content_ = *options_.content;
    else
        content_ = LoadContent(options_.contentDir, errors);
    // -1 means no single level was asked for and is handed to the scene as it is.
    int onlyLevel = -1;
    if (options_.levelFile) onlyLevel = FindOrAddLevelFile(content_, *options_.levelFile, errors);
    int rotationOnly = -1;
    // Skipped after a load error, since a missing file would then only be a second complaint about
    // the same cause.
    if (options_.rotationFile && errors.empty()) {
        rotationOnly = content_.FindFile(*options_.rotationFile);
        if (rotationOnly < 0)
            error_ = "the content has no level file " + *options_.rotationFile + "\n";
    }
    if (!errors.empty() || !error_.empty()) {
        error_ = errors.ToString() + error_;
        done_ = true;
        return false;
    }
    engine_ = std::make_unique<Engine>();
    Engine& engine = *engine_;
    engine.log().SetEchoToStderr(false);
    engine.drawn = options_.drawn;
    // Attached before the services and the scene are made, so that what they log is captured too.
    capture_ = std::make_unique<LogCapture>(engine.log());
    // Seeded before BuildGame, so random draws made while building also follow from the seed.
    engine.random().Seed(options_.seed);
    GameServices services;
    Log* log = &engine.log();
    // Holds a bare pointer to the engine's log. Whatever keeps this function must go before the
    // engine does, which the destructor's order sees to for the scene.
    const auto warn = [log](std::string_view w) { log->Warning(w); };
    // Without a file services.prefs stays null, which the counter lookup for --map-level allows
    // for.
    if (options_.prefsFile)
        services.prefs = std::make_unique<FilePreferenceStore>(*options_.prefsFile, warn);
    if (options_.analyticsFile) {
        auto analytics = std::make_unique<FileAnalyticsClient>(*options_.analyticsFile, warn);
        analytics->KeepReported(
            AnalyticsClient::kKeepAll);  // the document lists every event of the run
        services.analytics = std::move(analytics);
    }
    SceneOptions sceneOptions;
    if (options_.mapLevel) {
        if (options_.levelFile) {
            error_ = "--map-level plays a level of the sequence; it cannot go with --level\n";
            done_ = true;
            return false;
        }
        const int index = SequenceIndexOf(content_, *options_.mapLevel);
        std::string ids;
        for (int file : content_.levels)
            ids += (ids.empty() ? "" : ", ") +
                   LevelIdOf(content_.levelFileNames[static_cast<std::size_t>(file)]);
        // The counter the run starts at: the one given, else the saved one.
        const int counter =
            options_.levelIndex.value_or(services.prefs ? services.prefs->GetInt("level", 0) : 0);
        // A level can be played up to and including the counter: with a counter of 3, indices 0 to
        // 3 pass and 4 is refused.
        if (index < 0) {
            error_ = "--map-level: the sequence has no level \"" + *options_.mapLevel +
                     "\" (levels: " + ids + ")\n";
        } else if (index > counter) {
            error_ = "--map-level: \"" + *options_.mapLevel + "\" is level " +
                     std::to_string(index) + " of the sequence, not reached yet (the counter is " +
                     std::to_string(counter) + "; --level-index sets it)\n";
        }
        if (!error_.empty()) {
            done_ = true;
            return false;
        }
        sceneOptions.mapLevel = index;
    }
    // The checks form one chain, so only the first problem is reported: a bad date hides a clash
    // with --level.
    if (options_.daily) {
        const std::optional<int> day = ParseDate(*options_.daily);
        if (!day)
            error_ = "--daily: \"" + *options_.daily + "\" is no date YYYY-MM-DD\n";
        else if (content_.daily.empty())
            error_ = "--daily: the content has no daily levels (daily.json)\n";
        else if (options_.levelFile)
            error_ = "--daily plays a daily level; it cannot go with --level\n";
        if (!error_.empty()) {
            done_ = true;
            return false;
        }
        sceneOptions.daily = *day;
        // The run's today is the date played: its streak counts up to it.
        sceneOptions.today = [d = *day] { return d; };
    }
    sceneOptions.screenWidth = options_.screenWidth;
    sceneOptions.screenHeight = options_.screenHeight;
    sceneOptions.decimalSeparator = options_.decimalSeparator;
    sceneOptions.onlyLevel = onlyLevel;
    sceneOptions.rotationOnly = rotationOnly;
    sceneOptions.levelPicker = options_.levelPicker;
    // Giving a loss count is what turns the hints on, so a given 0 differs from none: hints are
    // on, starting from no losses.
    sceneOptions.lossHints = options_.losses.has_value();
    sceneOptions.startingLosses = options_.losses.value_or(0);
    sceneOptions.allowSkip = options_.allowSkip;
    sceneOptions.coach = options_.coach;
    sceneOptions.frameLevels = options_.frame;
    scene_ = BuildGame(engine, content_, std::move(services), sceneOptions,
                       GameStart{options_.levelIndex});
    // Every press makes at most one touch outcome.
    touches_.reserve(options_.taps.size() + 1);
    // A press adds at most one entry, so this room is enough and the push during a frame never
    // reallocates.
    tapsPastEnd_.reserve(options_.taps.size());
    // Both observers capture `this`, which stays valid because the class can be neither copied nor
    // moved and the destructor drops the scene first.
    scene_->controller().touchObserver = [this](PlayerPointPlacedType type,
                                                TouchIndicatorInfo info) {
        touches_.push_back({engine_->time().frameCount, type, info.rtPose, info.id});
    };
    // Closes the match that was under way and prepares for the next one. MatchJson has to run
    // before matchTouchesFrom_ moves, as it lists the touches from that index on: if the first
    // match made 3 touches, the second starts at index 3.
    scene_->controller().levelStartObserver = [this] {
        if (matchOpen_) matches_.push_back(MatchJson());
        matchOpen_ = false;
        // The new level's details are read by Step after the frame, not here. Until then
        // matchOpen_ is false, so a start followed at once by another adds no empty entry to
        // matches_.
        startPending_ = true;
        matchTouchesFrom_ = touches_.size();
        // The log lines of the match to come are stored without allocating.
        capture_->ReserveMore(kLogLinesPerMatch, kLogBytesPerMatch);
    };
    started_ = true;
    // With no frames to run, Start still succeeds and Report works, but the first Step returns
    // false.
    done_ = options_.frames < 1;
    return true;
}

// The order matters: the press is queued before the frame that handles it, and the start of a
// match and the end of the run are judged after that frame.
bool ScriptedMatch::Step() {
    if (!started_ || done_) return false;
    Engine& engine = *engine_;
    ClickController& controller = scene_->controller();
    // Frames count from 1, so a press scripted for frame 1 goes into the first Step.
    const int frame = ++frame_;
    // Presses are taken in list order, one per frame at most and only on their exact frame. The
    // list must therefore be in strictly ascending frames: an entry whose frame has passed holds
    // back all that follow it.
    if (nextTap_ < options_.taps.size() && options_.taps[nextTap_].frame == frame) {
        const ScriptedTap& tap = options_.taps[nextTap_++];
        // The resize comes before the press is queued, so a track press is aimed through the
        // camera of the new screen. A size of zero in either direction keeps the current screen.
        if (tap.screenSize.x > 0 && tap.screenSize.y > 0)
            scene_->SetScreenSize(tap.screenSize.x, tap.screenSize.y);
        if (tap.screen)
            engine.input().QueuePress(*tap.screen);
        else
            // Small enough for the function to hold it in place: queueing allocates nothing.
            engine.input().QueuePress(std::function<glm::vec2()>([this, index = nextTap_ - 1] {
                // Looked up when the function is called rather than when it is queued, so the
                // press is aimed at the track and camera as they are at that moment.
                const ScriptedTap& aimed = options_.taps[index];
                // Off every screen: the press reaches nothing, and the run stops with the error.
                float pastEndOfLength = -1.0f;
                const std::optional<glm::vec2> at =
                    TrackScreenPoint(*engine_, scene_->controller(), aimed.track, aimed.distance,
                                     tapError_, pastEndOfLength);
                // The negative start value marks a press that was not past the end.
                if (pastEndOfLength >= 0.0f) tapsPastEnd_.push_back({index, pastEndOfLength});
                return at.value_or(glm::vec2(-1e6f));
            }));
    }
    engine.Frame();
    // Set by the level start observer. These values are saved because the controller may have
    // moved on to another level or path by the time the match is written out.
    if (startPending_) {
        // The counter the match was started at: the one its level_start reported (a replay:
        // the level replayed).
        levelIndexAtStart_ = controller.playPath == ClickController::PlayPath::Map
                                 ? controller.mapLevel
                                 : controller.levelCount;
        pathAtStart_ = controller.playPath;
        played_ = controller.curLevelPrefab;
        startPending_ = false;
        matchOpen_ = true;
    }
    // True once the last press has been queued, and also when there are none, so a run without
    // presses can end on its result panel.
    const bool pressesLanded = nextTap_ >= options_.taps.size();
    // Zero or less means no result panel yet. With the panel shown on frame 200 and a tail of 30,
    // the run ends on frame 230, unless the frame limit comes first.
    const int shown = controller.resultShownFrame();
    if ((pressesLanded && shown > 0 && frame >= shown + options_.tail) ||
        frame >= options_.frames || !tapError_.empty())
        done_ = true;
    // After a failed track press the warning is left out, because Report then returns the error
    // alone.
    if (done_ && !pressesLanded && tapError_.empty()) {
        const std::size_t left = options_.taps.size() - nextTap_;
        engine.log().Warning(std::to_string(left) +
                             (left == 1 ? " scripted press was" : " scripted presses were") +
                             " never delivered (the first for frame " +
                             std::to_string(options_.taps[nextTap_].frame) +
                             "): the run ended on frame " + std::to_string(frame));
    }
    return true;
}

// Mixes values saved at the start of the match with the controller's current state. It must
// therefore run before the controller leaves the match, as the level start observer and Report do.
nlohmann::ordered_json ScriptedMatch::MatchJson() const {
    const ClickController& controller = scene_->controller();
    const bool ended = controller.gameOverFrame() > 0;
    nlohmann::ordered_json doc;
    // played_ is null until the first match has started, and a level without a file gives a
    // negative index; the name and file are then written as empty strings.
    const int fileIndex = scene_->FileIndexOf(played_);
    nlohmann::ordered_json level;
    level["index"] = levelIndexAtStart_;
    level["name"] = played_ ? played_->name() : "";
    level["file"] =
        fileIndex >= 0 ? content_.levelFileNames[static_cast<std::size_t>(fileIndex)] : "";
    level["tutorial"] = controller.tutorial;
    doc["level"] = level;
    nlohmann::ordered_json touches = nlohmann::ordered_json::array();
    for (std::size_t i = matchTouchesFrom_; i < touches_.size(); ++i) {
        const TouchRecord& t = touches_[i];
        touches.push_back({{"frame", t.frame},
                           {"outcome", std::string(PlayerPointPlacedTypeName(t.type))},
                           {"rtPose", Vec3Json(t.rtPose)},
                           {"id", t.id}});
    }
    doc["touches"] = touches;
    // A frame number of 0 stands for "has not happened" and is written as null, as for endFrame
    // below.
    doc["launchFrame"] =
        controller.launchFrame() > 0 ? nlohmann::ordered_json(controller.launchFrame()) : nullptr;
    doc["endFrame"] = ended ? nlohmann::ordered_json(controller.gameOverFrame()) : nullptr;
    WriteMatchState(controller, doc);
    return doc;
}

// Changes nothing in the run. The engine and scene are touched only after the check for errors, as
// neither need exist when Start has failed.
MatchReport ScriptedMatch::Report() const {
    MatchReport report;
    // A failed track press discards the whole document, even if earlier matches were played to
    // their end.
    if (!started_ || !tapError_.empty()) {
        report.exitCode = 2;
        report.error = started_ ? tapError_ + "\n" : error_;
        return report;
    }
    Engine& engine = *engine_;
    const ClickController& controller = scene_->controller();
    const bool ended = controller.gameOverFrame() > 0;
    // The top-level members describe the last match; `matches` lists them all when there were
    // several.
    nlohmann::ordered_json last = MatchJson();
    // A copy, because members about the whole run are added to doc, while `last` must keep only
    // those of a match for the list in `matches`.
    nlohmann::ordered_json doc = last;
    doc["balls"] = controller.balls.size();
    doc["pairs"] = controller.movingPair.size();
    nlohmann::ordered_json analytics = nlohmann::ordered_json::array();
    for (const auto& e : engine.analytics().reported())
        analytics.push_back({{"name", e.name}, {"params", ParamsJson(e.params)}});
    doc["analytics"] = analytics;
    doc["log"] = capture_->Texts(LogChannel::Game);
    doc["diagnostics"] = capture_->TextsExcept(LogChannel::Game);
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    // Written only when the key is stored, so a reader can tell a saved 0 from a counter that was
    // never saved.
    if (engine.prefs().HasKey("level")) prefs["level"] = engine.prefs().GetInt("level", 0);
    doc["prefs"] = prefs;
    doc["hud"] = HudSnapshot(scene_->ui(), scene_->hud().soundSwitch);
    // Only runs that ask for a path off the sequence say which was played and what it earned,
    // so every other document stays as it was.
    if (options_.mapLevel || options_.daily) {
        nlohmann::ordered_json path;
        // Goes by the path noted when the match started, not by the controller's present one.
        if (pathAtStart_ == ClickController::PlayPath::Map) {
            path["kind"] = "map";
            path["level"] = controller.mapLevel;
            const int fileIndex = scene_->FileIndexOf(played_);
            path["id"] =
                fileIndex >= 0
                    ? LevelIdOf(content_.levelFileNames[static_cast<std::size_t>(fileIndex)])
                    : "";
        } else if (pathAtStart_ == ClickController::PlayPath::Daily) {
            path["kind"] = "daily";
            path["date"] = controller.dailyDate;
            const int fileIndex = scene_->FileIndexOf(played_);
            // A daily level may be one that was made rather than loaded. It then has no file, and
            // its own Id() is used; with neither, the id is empty.
            const DailyLevel* made = scene_->MadeDailyOf(played_);
            path["id"] =
                fileIndex >= 0
                    ? LevelIdOf(content_.levelFileNames[static_cast<std::size_t>(fileIndex)])
                    : (made ? made->Id() : "");
            path["streak"] = scene_->daily().Streak(scene_->Today());
        } else {
            path["kind"] = "sequence";
        }
        path["current"] = controller.levelCount;
        doc["path"] = std::move(path);
        const std::optional<StarOutcome>& stars = scene_->stars().last();
        // Both are needed: an outcome alone may belong to an earlier match while the present one
        // is still running, and in that case stars is null.
        if (ended && stars) {
            // Turns hundredths of a percent into percent: 8765 becomes 87.65.
            const auto percent = [](int hundredths) {
                return JsonFloat(static_cast<float>(hundredths) / 100.0f);
            };
            doc["stars"] = {{"earned", stars->earned},
                            {"kept", stars->after.stars},
                            {"best", percent(stars->after.bestHundredths)},
                            {"newBest", stars->newBest},
                            {"newStar", stars->newStar},
                            {"bestMargin", scene_->stars().bestMargin()
                                               ? JsonFloat(*scene_->stars().bestMargin())
                                               : nlohmann::ordered_json(nullptr)}};
        } else {
            doc["stars"] = nullptr;
        }
    }
    // Present only after at least one earlier match. The entries run oldest first and end with the
    // current match, finished or not: two closed matches give a list of three.
    if (!matches_.empty()) {
        nlohmann::ordered_json all = matches_;
        all.push_back(std::move(last));
        doc["matches"] = std::move(all);
    }
    report.document = std::move(doc);
    // Made here and not during the press, since building the text allocates. The length is rounded
    // to two decimals, so 12.3456 is told as 12.35.
    for (const TapPastEnd& p : tapsPastEnd_) {
        const ScriptedTap& tap = options_.taps[p.tap];
        report.warnings.push_back("--tap-track " + tap.track + ":" + FormatFloat(tap.distance) +
                                  " lies past the end of track \"" + tap.track + "\", which is " +
                                  FormatFloat(std::round(p.length * 100.0f) / 100.0f) +
                                  " long: pressed " + FormatFloat(kTapEndInset) +
                                  " inside its end");
    }
    for (std::string& w : capture_->Texts(LogChannel::Warning)) report.warnings.push_back(w);
    // 0 means the last match reached its end and 3 that the run stopped before it did, whatever
    // earlier matches did. Errors have already returned 2 above.
    report.exitCode = ended ? 0 : 3;
    return report;
}

}  // namespace tp
