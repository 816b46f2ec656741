// The game in a browser: the same scene, controller and view as the desktop window, driven by
// the page's animation frames through BrowserWindow, with the level counter in localStorage and
// level events on the console or sent to a collector. It also offers the page a read-only view
// of the match (window.trackpaint, set up by web/index.html) for the browser test.
#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "engine/render/GlBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ClickController.h"
#include "game/Coach.h"
#include "game/GameBuilder.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/LevelRecords.h"
#include "game/MatchStateJson.h"
#include "hud/HudNotice.h"
#include "hud/HudSnapshot.h"
#include "hud/HudTouchSizes.h"
#include "hud/LevelMap.h"
#include "hud/TouchIndicator.h"
#include "platform/analytics/BrowserAnalyticsClient.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/haptics/PlatformHaptics.h"
#include "platform/locale/DecimalSeparator.h"
#include "platform/storage/BrowserPreferenceStore.h"
#include "platform/window/BrowserWindow.h"
#include "platform/window/FramePacer.h"
#include "track/LevelBuilder.h"
#include "track/LevelInfo.h"
#include "track/SplineContainer.h"
#include "track/TutorialPoint.h"

namespace tp {
namespace {

// Where the build packs the content.
constexpr const char* kContentDir = "/content";

// clang-format off: JavaScript inside. (No triple equals in it: the macro splits them.)
EM_JS(void, tp_page_first_frame, (), {
    if (typeof window.tpFirstFrame == "function") window.tpFirstFrame();
});

EM_JS(void, tp_page_failed, (const char* message), {
    if (typeof window.tpFailed == "function") window.tpFailed(UTF8ToString(message));
});

// clang-format on

// One press as it landed: the frame it was pressed on and where, in screen pixels.
struct Press {
    int frame = 0;
    glm::vec2 screen{0.0f};
};

struct WebGame {
    ContentSet content;
    Engine engine;
    std::unique_ptr<BrowserWindow> window;
    std::unique_ptr<GlBackend> gpu;
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<GameView> view;
    FramePacer pacer{1.0 / 60.0};
    std::vector<Press> presses;
    bool drawn = false;
    // Time spent in this page's animation frames that ran the game, for the benchmark.
    struct Timing {
        long draws = 0;
        long frames = 0;
        double simulationMs = 0.0;
        double renderingMs = 0.0;  // issuing the draw calls; the GPU runs on by itself
    } timing;
    std::string hookText;                         // the last answer to the page's test hook
    BrowserAnalyticsClient* analytics = nullptr;  // the engine's
    std::map<int, std::string> levelHashes;       // by level file index, made when first asked

    std::string PlayedLevelHash();

    void Frame();
};

WebGame* gGame = nullptr;

// The hash of the level in play, as the solver's records name it; made once per level file.
std::string WebGame::PlayedLevelHash() {
    const Template* played = scene->controller().curLevelPrefab;
    // A daily level made from a seed is the one its record was made of.
    if (const DailyLevel* made = scene->MadeDailyOf(played); made && made->record)
        return made->record->hash;
    const int index = scene->FileIndexOf(played);
    if (index < 0) return "0000000000000000";
    auto it = levelHashes.find(index);
    if (it == levelHashes.end()) {
        std::string hash =
            LevelMatchHash(content, content.levelFileNames[static_cast<std::size_t>(index)]);
        it = levelHashes.emplace(index, hash.empty() ? "0000000000000000" : hash).first;
    }
    return it->second;
}

void WebGame::Frame() {
    if (window->hidden()) return;
    const int owed = pacer.Advance(BrowserWindow::Now());
    if (owed == 0) return;
    // Resizes and rotations land before the frames, so presses and the HUD use the new size.
    window->FollowPageSize();
    const glm::ivec2 size = window->framebufferSize();
    scene->SetScreenSize(size.x, size.y);
    const double start = emscripten_get_now();
    for (int i = 0; i < owed; ++i) {
        engine.Frame();
        // A level start is reported before its level exists: events leave after their frame.
        if (analytics->HasUndelivered()) analytics->Deliver(PlayedLevelHash());
    }
    const double simulated = emscripten_get_now();
    view->Draw(engine, size.x, size.y);
    timing.frames += owed;
    timing.draws += 1;
    timing.simulationMs += simulated - start;
    timing.renderingMs += emscripten_get_now() - simulated;
    if (std::string e = gpu->TakeError(); !e.empty()) engine.log().Warning("WebGL: " + e);
    if (!drawn) {
        drawn = true;
        tp_page_first_frame();
    }
}

int Start() {
    auto game = std::make_unique<WebGame>();
    ContentErrors errors;
    game->content = LoadContent(kContentDir, errors);
    if (!errors.empty()) {
        tp_page_failed(errors.ToString().c_str());
        return 1;
    }
    std::string error;
    game->window = BrowserWindow::Open("#canvas", error);
    if (game->window) game->gpu = GlBackend::Create(error);
    if (!game->gpu) {
        tp_page_failed(error.c_str());
        return 1;
    }

    Engine& engine = game->engine;
    engine.random().Seed(static_cast<std::uint64_t>(emscripten_get_now() * 1e6) ^
                         0x9e3779b97f4a7c15ull);
    Log* log = &engine.log();
    const auto warn = [log](std::string_view w) { log->Warning(w); };
    GameServices services;
    services.prefs = std::make_unique<BrowserPreferenceStore>(warn);
    auto analytics = std::make_unique<BrowserAnalyticsClient>();
    game->analytics = analytics.get();
    services.analytics = std::move(analytics);
    // Web Audio through emscripten's OpenAL; it starts on the player's first tap.
    std::string audioError;
    services.audio = OpenAlAudio::OpenDefault(audioError);
    if (!services.audio) engine.log().Warning("playing without sound: " + audioError);
    services.haptics = MakePlatformHaptics();

    const glm::ivec2 size = game->window->framebufferSize();
    SceneOptions sceneOptions;
    sceneOptions.screenWidth = size.x;
    sceneOptions.screenHeight = size.y;
    sceneOptions.decimalSeparator = DeviceDecimalSeparator();
    game->scene = BuildGame(engine, game->content, std::move(services), sceneOptions);
    game->view = std::make_unique<GameView>(*game->gpu, game->content.game);

    WebGame* g = game.get();
    game->window->onPress = [g](glm::vec2 p) {
        // The frame is known only when the press lands (one press per frame, in order).
        g->engine.input().QueueHeldPress(std::function<glm::vec2()>([g, p] {
            g->presses.push_back({g->engine.time().frameCount, p});
            return p;
        }));
    };
    game->window->onPointerMove = [g](glm::vec2 p) { g->engine.input().SetPointerPosition(p); };
    game->window->onRelease = [g](glm::vec2 p) { g->engine.input().QueueRelease(p); };
    // Back from a hidden tab the game goes on where it stopped, owing no frames.
    game->window->onHidden = [g](bool hidden) {
        if (!hidden) g->pacer.Restart();
    };
    gGame = game.release();
    gGame->window->RunAnimationFrames([] { gGame->Frame(); });
    return 0;
}

nlohmann::ordered_json ScreenPoint(glm::vec3 world) {
    const glm::vec3 s = gGame->engine.mainCamera()->WorldToScreenPoint(world);
    return nlohmann::ordered_json::array({JsonFloat(s.x), JsonFloat(s.y)});
}

// The level being played, as the content describes it.
const LevelFile* PlayedLevelFile() {
    return gGame->scene->LevelFileOf(gGame->scene->controller().curLevelPrefab);
}

nlohmann::ordered_json State() {
    Engine& engine = gGame->engine;
    const ClickController& controller = gGame->scene->controller();
    nlohmann::ordered_json doc;
    const glm::ivec2 size = gGame->window->framebufferSize();
    doc["screen"] = {{"width", size.x}, {"height", size.y}};
    doc["frame"] = engine.time().frameCount;
    nlohmann::ordered_json level;
    // The counter as the level started (a win has advanced it since).
    int startIndex = controller.levelCount;
    for (const AnalyticsEvent& e : engine.analytics().reported())
        if (e.name == "level_start")
            for (const auto& [key, value] : e.params)
                if (key == "level" && std::holds_alternative<int>(value))
                    startIndex = std::get<int>(value);
    level["index"] = startIndex;
    const LevelFile* file = PlayedLevelFile();
    level["name"] = file ? file->name : "";
    level["tutorial"] = controller.tutorial;
    level["playerPoints"] = controller.playerPointCount;
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    if (file)
        for (const auto& track : file->tracks) {
            SplineContainer* c = controller.splineContainers
                                     ? FindTrack(*controller.splineContainers, track.id)
                                     : nullptr;
            if (c) tracks.push_back({{"id", track.id}, {"length", JsonFloat(c->spline->length())}});
        }
    level["tracks"] = tracks;
    nlohmann::ordered_json spots = nlohmann::ordered_json::array();
    if (controller.curLevelInfo && controller.curLevelInfo->tutorialsPoint)
        for (const TutorialPoint* t : *controller.curLevelInfo->tutorialsPoint)
            spots.push_back({{"id", t->id},
                             {"activated", t->Activated},
                             {"screen", ScreenPoint(t->transform().position())}});
    level["tutorialSpots"] = spots;
    doc["level"] = level;
    nlohmann::ordered_json presses = nlohmann::ordered_json::array();
    for (const Press& p : gGame->presses)
        presses.push_back({{"frame", p.frame},
                           {"screen", {JsonFloat(p.screen.x), JsonFloat(p.screen.y)}},
                           {"tap", FormatFloat(p.screen.x) + "," + FormatFloat(p.screen.y) + "@" +
                                       std::to_string(p.frame)}});
    doc["presses"] = presses;
    doc["launchFrame"] = controller.launchFrame();
    doc["endFrame"] = controller.gameOverFrame();
    doc["resultShownFrame"] = controller.resultShownFrame();
    WriteMatchState(controller, doc);
    doc["hud"] = HudSnapshot(gGame->scene->ui());
    // The first-run coach as the player sees it now.
    const Hud& hud = gGame->scene->hud();
    // Where the HUD lies and how big its shown controls and texts are, screen pixels.
    const UiRect region = hud.canvas->ScreenRegion();
    doc["hudRegion"] = {JsonFloat(region.min.x), JsonFloat(region.min.y), JsonFloat(region.size.x),
                        JsonFloat(region.size.y)};
    nlohmann::ordered_json sizes = nlohmann::ordered_json::array();
    for (const HudShownSize& s : ShownHudSizes(hud.root->transform()))
        sizes.push_back({{"widget", s.widget},
                         {"kind", s.control ? "control" : "text"},
                         {"size", {JsonFloat(s.size.x), JsonFloat(s.size.y)}}});
    doc["hudSizes"] = sizes;
    int marks = 0;
    for (const TouchIndicator* m : hud.coachMarks) marks += m->isActivated ? 1 : 0;
    doc["coach"] = {
        {"active", gGame->scene->coach().active()},
        {"marks", marks},
        {"caption", hud.coachCaption && hud.coachCaption->shown() && hud.coachCaptionText
                        ? hud.coachCaptionText->text
                        : std::string()}};
    // The level map: where its controls are, what each level shows, the path being played.
    nlohmann::ordered_json map;
    map["path"] = controller.playPath == ClickController::PlayPath::Map     ? "map"
                  : controller.playPath == ClickController::PlayPath::Daily ? "daily"
                                                                            : "sequence";
    map["counter"] = controller.levelCount;
    if (const LevelMap* m = gGame->scene->hud().levelMap) {
        const auto centre = [](const GameObject& o) {
            const glm::vec2 c = o.GetComponent<RectTransform>()->ScreenRect().center();
            return nlohmann::ordered_json::array({JsonFloat(c.x), JsonFloat(c.y)});
        };
        map["open"] = m->isOpen();
        map["button"] = centre(m->openButton->gameObject());
        nlohmann::ordered_json cells = nlohmann::ordered_json::array();
        for (const LevelMap::Cell& c : m->cells)
            cells.push_back({{"screen", centre(c.rect->gameObject())}, {"stars", c.stars->text}});
        map["cells"] = cells;
    }
    doc["map"] = map;
    const WebGame::Timing& t = gGame->timing;
    doc["timing"] = {{"draws", t.draws},
                     {"frames", t.frames},
                     {"simulationMs", t.simulationMs},
                     {"renderingMs", t.renderingMs}};
    return doc;
}

}  // namespace
}  // namespace tp

extern "C" {

// The match as the page's test hook shows it, as JSON text (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* tp_hook_state() {
    if (!tp::gGame) return "null";
    tp::gGame->hookText = tp::DumpJson(tp::State(), -1);
    return tp::gGame->hookText.c_str();
}

// The screen point of a track's centre line at a distance, as JSON [x, y]; null for an unknown
// track.
EMSCRIPTEN_KEEPALIVE const char* tp_hook_track_point(const char* id, float distance) {
    if (!tp::gGame) return "null";
    const tp::ClickController& controller = tp::gGame->scene->controller();
    tp::SplineContainer* c =
        controller.splineContainers ? tp::FindTrack(*controller.splineContainers, id) : nullptr;
    if (!c) return "null";
    tp::gGame->hookText =
        tp::DumpJson(tp::ScreenPoint(c->spline->curve().PositionAtDistance(distance)), -1);
    return tp::gGame->hookText.c_str();
}

}  // extern "C"

int main() {
    return tp::Start();
}
