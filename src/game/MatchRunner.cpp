#include "game/MatchRunner.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <sstream>

#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "hud/HudBuilder.h"
#include "painters/ColorBall.h"
#include "platform/camera/Camera.h"
#include "platform/content/JsonWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FloatText.h"
#include "platform/spline/Spline.h"
#include "track/LevelInfo.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

nlohmann::ordered_json Vec3Json(glm::vec3 v) {
    return nlohmann::ordered_json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
}

nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (auto* i = std::get_if<int>(&value)) out[key] = *i;
        else if (auto* b = std::get_if<bool>(&value)) out[key] = *b;
        else if (auto* f = std::get_if<float>(&value)) out[key] = JsonFloat(*f);
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

// The screen point of a track's centre line in the live level, through the main camera.
glm::vec2 TrackScreenPoint(Engine& engine, ClickController& controller, const std::string& id, float distance) {
    if (!controller.splineContainers) return {-1.0f, -1.0f};
    const std::string name = "track " + id;
    for (SplineContainer* c : *controller.splineContainers) {
        if (c->gameObject().name() != name) continue;
        const glm::vec3 world = c->spline->curve().PositionAtDistance(distance);
        const glm::vec3 screen = engine.mainCamera()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    engine.log().Warning("tap on unknown track \"" + id + "\"");
    return {-1.0f, -1.0f};
}

}  // namespace

std::string ParseTaps(const std::vector<TapSpec>& specs, std::vector<ScriptedTap>& out) {
    out.clear();
    int previous = 0;
    for (const TapSpec& spec : specs) {
        ScriptedTap tap;
        std::string_view text = spec.text;
        int frame = previous + 1;
        if (auto at = text.rfind('@'); at != std::string_view::npos) {
            if (!ParseInt(text.substr(at + 1), frame)) return "bad frame in tap \"" + spec.text + "\"";
            text = text.substr(0, at);
        }
        if (frame < 1) return "tap frames start at 1: \"" + spec.text + "\"";
        if (frame <= previous)
            return "tap frames must increase (one press per frame): \"" + spec.text + "\" after frame " +
                   std::to_string(previous);
        if (spec.onTrack) {
            const auto colon = text.rfind(':');
            float d = 0.0f;
            if (colon == std::string_view::npos || colon == 0 || !ParseFloat(text.substr(colon + 1), d))
                return "expected ID:D[@F] in \"" + spec.text + "\"";
            tap.track = std::string(text.substr(0, colon));
            tap.distance = d;
        } else {
            const auto comma = text.find(',');
            glm::vec2 p;
            if (comma == std::string_view::npos || !ParseFloat(text.substr(0, comma), p.x) ||
                !ParseFloat(text.substr(comma + 1), p.y))
                return "expected X,Y[@F] in \"" + spec.text + "\"";
            tap.screen = p;
        }
        tap.frame = frame;
        previous = frame;
        out.push_back(tap);
    }
    return {};
}

MatchReport RunMatch(const MatchOptions& options) {
    MatchReport report;
    ContentErrors errors;
    ContentSet content = LoadContent(options.contentDir, errors);
    int onlyLevel = -1;
    if (options.levelFile) onlyLevel = AddLevelFile(content, *options.levelFile, errors);
    if (!errors.empty()) {
        report.exitCode = 2;
        report.error = errors.ToString();
        return report;
    }

    Engine engine;
    engine.log().SetEchoToStderr(false);
    LogCapture capture(engine.log());
    engine.random().Seed(options.seed);
    if (options.prefsFile) {
        Log* log = &engine.log();
        engine.SetPreferenceStore(std::make_unique<FilePreferenceStore>(
            *options.prefsFile, [log](std::string_view w) { log->Warning(w); }));
    }
    if (options.analyticsFile) {
        Log* log = &engine.log();
        engine.SetAnalytics(std::make_unique<FileAnalyticsClient>(
            *options.analyticsFile, [log](std::string_view w) { log->Warning(w); }));
    }
    engine.SetSocial(std::make_unique<SocialSdk>(engine.log(), content.game.socialAppId));
    if (options.levelIndex) engine.prefs().SetInt("level", *options.levelIndex);
    else if (options.levelFile) engine.prefs().SetInt("level", 0);

    SceneOptions sceneOptions;
    sceneOptions.screenWidth = options.screenWidth;
    sceneOptions.screenHeight = options.screenHeight;
    sceneOptions.decimalSeparator = options.decimalSeparator;
    sceneOptions.onlyLevel = onlyLevel;
    GameScene scene(engine, content, sceneOptions);
    ClickController& controller = scene.controller();

    nlohmann::ordered_json touches = nlohmann::ordered_json::array();
    controller.touchObserver = [&](PlayerPointPlacedType type, TouchIndicatorInfo info) {
        touches.push_back({{"frame", engine.time().frameCount},
                           {"outcome", std::string(PlayerPointPlacedTypeName(type))},
                           {"rtPose", Vec3Json(info.rtPose)},
                           {"id", info.id}});
    };

    int levelIndexAtStart = 0;
    const Template* played = nullptr;
    std::size_t nextTap = 0;
    int endAt = -1;
    for (int frame = 1; frame <= options.frames; ++frame) {
        if (nextTap < options.taps.size() && options.taps[nextTap].frame == frame) {
            const ScriptedTap tap = options.taps[nextTap++];
            if (tap.screen) engine.input().QueuePress(*tap.screen);
            else
                engine.input().QueuePress(std::function<glm::vec2()>([&engine, &controller, tap] {
                    return TrackScreenPoint(engine, controller, tap.track, tap.distance);
                }));
        }
        engine.Frame();
        if (frame == 1) {
            levelIndexAtStart = controller.levelCount;
            played = controller.curLevelPrefab;
        }
        if (endAt < 0 && controller.resultShownFrame() > 0) endAt = controller.resultShownFrame() + options.tail;
        if (endAt >= 0 && frame >= endAt) break;
    }

    const bool ended = controller.gameOverFrame() > 0;
    nlohmann::ordered_json doc;
    const int fileIndex = scene.FileIndexOf(played);
    nlohmann::ordered_json level;
    level["index"] = levelIndexAtStart;
    level["name"] = played ? played->name() : "";
    level["file"] = fileIndex >= 0 ? content.levelFileNames[static_cast<std::size_t>(fileIndex)] : "";
    level["tutorial"] = controller.tutorial;
    doc["level"] = level;
    doc["touches"] = touches;
    doc["launchFrame"] = controller.launchFrame() > 0 ? nlohmann::ordered_json(controller.launchFrame()) : nullptr;
    doc["endFrame"] = ended ? nlohmann::ordered_json(controller.gameOverFrame()) : nullptr;
    nlohmann::ordered_json units = nlohmann::ordered_json::object();
    for (const auto& [color, progress] : controller.playerProgress)
        units[std::string(PlayerColorName(color))] = JsonFloat(progress.progress);
    doc["units"] = units;
    doc["allPoints"] = JsonFloat(controller.allPoints);
    if (ended) {
        nlohmann::ordered_json result = nlohmann::ordered_json::array();
        for (const auto& [color, status] : controller.lastResult())
            result.push_back({{"color", std::string(PlayerColorName(color))},
                              {"percentCompleteValue", JsonFloat(status.percentCompleteValue)},
                              {"sliderValue", JsonFloat(status.sliderValue)}});
        doc["result"] = result;
        doc["win"] = controller.lastWin();
    } else {
        doc["result"] = nullptr;
        doc["win"] = nullptr;
    }
    doc["balls"] = controller.balls.size();
    doc["pairs"] = controller.movingPair.size();
    nlohmann::ordered_json analytics = nlohmann::ordered_json::array();
    for (const auto& e : engine.analytics().reported())
        analytics.push_back({{"name", e.name}, {"params", ParamsJson(e.params)}});
    doc["analytics"] = analytics;
    doc["log"] = capture.Texts(LogChannel::Game);
    doc["diagnostics"] = capture.TextsExcept(LogChannel::Game);
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    if (engine.prefs().HasKey("level")) prefs["level"] = engine.prefs().GetInt("level", 0);
    doc["prefs"] = prefs;
    doc["hud"] = HudSnapshot(scene.ui());
    report.document = std::move(doc);
    report.exitCode = ended ? 0 : 3;
    return report;
}

std::string SummarizeMatch(const nlohmann::ordered_json& doc) {
    std::ostringstream out;
    const auto& level = doc["level"];
    out << "Level " << level["index"].get<int>() + 1 << ": " << level["name"].get<std::string>()
        << (level["tutorial"].get<bool>() ? " (tutorial)" : "") << "\n";
    out << "Touches: " << doc["touches"].size();
    if (!doc["launchFrame"].is_null()) out << ", launched on frame " << doc["launchFrame"].get<int>();
    out << "\n";
    if (doc["endFrame"].is_null()) {
        out << "The match did not end within the frames allowed.\n";
        return out.str();
    }
    out << "Ended on frame " << doc["endFrame"].get<int>() << " with " << doc["balls"].get<std::size_t>()
        << " balls; " << DumpJson(doc["allPoints"]) << " units in all\n";
    for (const auto& r : doc["result"])
        out << "  " << r["color"].get<std::string>() << ": " << DumpJson(r["percentCompleteValue"]) << "%\n";
    out << (doc["win"].get<bool>() ? "You win!" : "You lose.") << "\n";
    return out.str();
}

}  // namespace tp
