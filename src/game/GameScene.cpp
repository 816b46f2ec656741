/*
 * Builds the main scene from the loaded content, then keeps the camera framed and supplies the
 * daily levels. The constructor works in a fixed order, because each step takes pointers to what
 * earlier steps made: level templates, camera, pools, finish effects, HUD, controller, then the
 * listeners and progress. Controller events reach feedback, loss help and coach through one
 * callback, while HUD controls call back through the scene into the controller. A level is
 * identified by the address of its template, which the scene owns, so templates must stay alive
 * while the controller can refer to them.
 */
#include "game/GameScene.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/ViewportAnchor.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/geometry/Shapes.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/spline/MeshOutput.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/ShapeInput.h"
#include "engine/spline/SplineCurve.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/VolumeMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"
#include "game/ClickController.h"
#include "game/Coach.h"
#include "game/DailyLevels.h"
#include "game/Finish.h"
#include "game/GameFeedback.h"
#include "game/LevelRecords.h"
#include "game/LossHelp.h"
#include "game/StarTracker.h"
#include "hud/HudBuilder.h"
#include "hud/LevelMap.h"
#include "hud/SoundSwitch.h"
#include "hud/StarsRow.h"
#include "hud/UiManager.h"
#include "painters/ColorBall.h"
#include "platform/locale/LocalDate.h"
#include "pools/BallPool.h"
#include "pools/ModulePools.h"
#include "pools/StartPointPool.h"
#include "track/LevelBuilder.h"
#include "track/StartPoint.h"

namespace tp {

namespace {

// The sphere is made once and held by the factory through a shared pointer, so every ball from
// this template draws the same mesh. The settings are copied into the factory, which therefore
// doesn't depend on `game` after this returns.
std::unique_ptr<Template> BallTemplate(const GameContent& game) {
    auto mesh = std::make_shared<Mesh>(MakeSphere(game.ballPool.radius, 12, 20));
    const GameContent::BallPool settings = game.ballPool;
    return std::make_unique<Template>(
        "ball", [mesh, settings](Engine& engine, Transform* parent) -> GameObject& {
            GameObject& obj = engine.CreateGameObject("ball", parent);
            obj.SetLayer(kPaintLayer);
            // The follower comes first, so a ball has moved before its own update checks its
            // neighbour.
            auto& follower = obj.AddComponent<SplineFollower>();
            // The follower starts at rest; the configured speed is kept on the ball instead.
            follower.speed = 0.0f;
            auto& ball = obj.AddComponent<ColorBall>();
            ball.splineController = &follower;
            ball.speed = settings.speed;
            obj.AddComponent<MeshFilter>(mesh);
            ball.mr = &obj.AddComponent<MeshRenderer>();
            GameObject& fx = engine.CreateGameObject("flow", &obj.transform());
            fx.SetLayer(kPaintLayer);
            auto& ps = fx.AddComponent<ParticleSystem>();
            ps.settings = settings.particles;
            ps.Play();
            ball.flowPs = &ps;
            return obj;
        });
}

// Works like the ball template, with one shared sphere and copied settings. Both authored scales
// are handed to the StartPoint component; the transform itself is not scaled here.
std::unique_ptr<Template> StartPointTemplate(const GameContent& game) {
    auto mesh = std::make_shared<Mesh>(MakeSphere(game.startPointPool.radius, 10, 16));
    const GameContent::StartPointPool settings = game.startPointPool;
    return std::make_unique<Template>(
        "start marker", [mesh, settings](Engine& engine, Transform* parent) -> GameObject& {
            GameObject& obj = engine.CreateGameObject("start marker", parent);
            obj.SetLayer(kPaintLayer);
            auto& follower = obj.AddComponent<SplineFollower>();
            follower.speed = 0.0f;
            auto& start = obj.AddComponent<StartPoint>();
            start.controller = &follower;
            start.StartScale = settings.StartScale;
            start.finalScale = settings.finalScale;
            obj.AddComponent<MeshFilter>(mesh);
            start.mr = &obj.AddComponent<MeshRenderer>();
            return obj;
        });
}

template <class Module>
std::unique_ptr<Template> ModuleTemplate(const char* name) {
    // The factory captures the bare pointer, not a copy of the text, so `name` must outlive the
    // template. The callers here pass string literals, which do.
    return std::make_unique<Template>(name,
                                      [name](Engine& engine, Transform* parent) -> GameObject& {
                                          GameObject& obj = engine.CreateGameObject(name, parent);
                                          obj.SetLayer(kPaintLayer);
                                          obj.AddComponent<Module>();
                                          return obj;
                                      });
}

template <class Pool>
Pool& MakePool(Engine& engine, GameObject& pools, const char* name, const Template* prefab,
               int count) {
    GameObject& obj = engine.CreateGameObject(name, &pools.transform());
    auto& pool = obj.AddComponent<Pool>();
    GameObject& idle = engine.CreateGameObject(std::string(name) + " (idle)", &obj.transform());
    // Idle objects neither update, draw nor raise events.
    idle.SetActive(false);
    // CreatePool takes no arguments, so the parent, prefab and count must be in place before it
    // runs. The prefab field has the same name in each pool type used here, whichever template it
    // receives.
    pool.parent = &idle.transform();
    pool.startPointPrefab = prefab;
    pool.poolCount = count;
    pool.CreatePool();
    return pool;
}

// Rings of the longest trail on any track of these levels at `resolution`: a whole closed loop
// (the grid and both ends), as ShapeExtrusion::MaxRingCount counts it.
std::size_t TrailRingsOf(const LevelFile& file, int resolution) {
    // An authored resolution outside the extrusion's limits is counted at the nearest limit, so
    // the room matches what an extrusion can really build.
    resolution =
        std::clamp(resolution, ShapeExtrusion::kMinResolution, ShapeExtrusion::kMaxResolution);
    std::size_t most = 0;
    for (const LevelFile::Track& t : file.tracks) {
        const float length = SplineCurve(t.points, t.closed).Length();
        // The two extra rings are added per track: one that divides into 40 segments needs 42
        // rings. The largest count wins, not the sum, since a module lies on one track at a time.
        // A file without tracks gives 0.
        most = std::max(most, PathInput::SegmentCount(length, resolution) + 2);
    }
    return most;
}

std::size_t LongestTrailRings(const std::vector<LevelFile>& files, const std::vector<int>& playable,
                              int resolution) {
    std::size_t most = 0;
    // Only levels that can be played count, so a long track in an unused file costs no memory. An
    // index listed twice just repeats the measurement, and an empty list gives 0.
    for (int i : playable)
        most = std::max(most, TrailRingsOf(files[static_cast<std::size_t>(i)], resolution));
    return most;
}

}  // namespace

// Stands between the two unnamed namespaces on purpose of linkage: unlike the helpers around it,
// it can be called from other source files to set up a camera the same way.
void SetUpCamera(Camera& camera, const GameContent& game) {
    camera.fieldOfView = game.camera.fieldOfView;
    camera.nearClipPlane = game.camera.nearClip;
    camera.farClipPlane = game.camera.farClip;
    // Width over height, so the default 1080 by 1920 gives 0.5625. The casts come before the
    // division; in integers it would give 0.
    camera.referenceAspect =
        static_cast<float>(game.referenceScreen.x) / static_cast<float>(game.referenceScreen.y);
    camera.transform().localPosition = game.camera.position;
    // The position is set first, because the direction to the target depends on where the camera
    // stands.
    camera.LookAt(game.camera.lookAt);
}

namespace {

// What the level builder takes from game.json.
LevelLook LevelLookOf(const GameContent& game) {
    LevelLook look;
    look.track = game.look.track;
    look.trackEdge = game.look.trackEdge;
    look.decoration = game.look.decoration;
    look.shadow = game.look.shadow;
    look.foliage = game.look.foliage;
    look.portal = game.portal.material;
    look.portalRadius = game.portal.radius;
    look.portalParticles = game.portal.particles;
    // The level builder gets the marker's final scale, not its StartScale, together with the
    // radius at scale 1. With the defaults that is 0.22 at scale 1.0.
    look.startPointRadius = game.startPointPool.radius;
    look.startPointScale = game.startPointPool.finalScale;
    return look;
}

Camera& BuildCamera(Engine& engine, const GameContent& game, int width, int height) {
    GameObject& camObj = engine.CreateGameObject("Main Camera");
    Camera& camera = camObj.AddComponent<Camera>();
    camera.isMain = true;
    SetUpCamera(camera, game);
    camera.SetScreenSize(width, height);
    return camera;
}

// References only: the components belong to the engine's game objects, so this struct can be
// passed around and dropped once the scene is wired.
struct ScenePools {
    BallPool& balls;
    StartPointPool& startPoints;
    BuildExtrusionPool& extrusions;
    BuildMeshPool& volumeMeshes;
    CreateMeshPool& meshOutputs;
};

// The five pools under one "Pools" object, each filled from a template kept in `templates`.
ScenePools BuildPools(Engine& engine, const GameContent& game,
                      std::vector<std::unique_ptr<Template>>& templates) {
    // The order of these five entries is fixed by the indices 0 to 4 used below, so `templates`
    // must be empty on entry. A new template goes at the end, or the indices must change with it.
    // The pools keep raw pointers, which stay valid if the vector grows because it holds the
    // templates by unique_ptr.
    templates.push_back(BallTemplate(game));
    templates.push_back(StartPointTemplate(game));
    templates.push_back(ModuleTemplate<ShapeExtrusion>("shape extrusion"));
    templates.push_back(ModuleTemplate<VolumeMesh>("volume mesh"));
    templates.push_back(ModuleTemplate<MeshOutput>("mesh output"));
    GameObject& pools = engine.CreateGameObject("Pools");
    auto& ballPool =
        MakePool<BallPool>(engine, pools, "BallPool", templates[0].get(), game.ballPool.poolCount);
    auto& startPool = MakePool<StartPointPool>(engine, pools, "StartPointPool", templates[1].get(),
                                               game.startPointPool.poolCount);
    auto& extrusionPool = MakePool<BuildExtrusionPool>(
        engine, pools, "BuildExtrusionPool", templates[2].get(), game.extrusionPool.poolCount);
    auto& meshPool = MakePool<BuildMeshPool>(engine, pools, "BuildMeshPool", templates[3].get(),
                                             game.volumeMeshPool.poolCount);
    auto& outputPool = MakePool<CreateMeshPool>(engine, pools, "CreateMeshPool", templates[4].get(),
                                                game.meshOutputPool.poolCount);
    return {ballPool, startPool, extrusionPool, meshPool, outputPool};
}

struct FinishEffects {
    Finish& finish;
    std::vector<ParticleSystem*> celebration;
};

// Finish effects where game.json puts them in the view, following the camera.
FinishEffects BuildFinishEffects(Engine& engine, const GameContent& game) {
    GameObject& finishObj = engine.CreateGameObject("Finish");
    auto& finish = finishObj.AddComponent<Finish>();
    // Makes one effect as a child of the Finish object, tied to its place in the view by an
    // anchor. Nothing is played here. The returned pointer doesn't own the particle system.
    const auto burstAt = [&](const char* name, const GameContent::ViewPoint& at,
                             const ParticleSettings& settings) {
        GameObject& fx = engine.CreateGameObject(name, &finishObj.transform());
        auto& anchor = fx.AddComponent<ViewportAnchor>();
        anchor.viewport = at.viewport;
        anchor.depth = at.depth;
        auto& ps = fx.AddComponent<ParticleSystem>();
        ps.settings = settings;
        return &ps;
    };
    for (const auto& at : game.finishBursts)
        finish.finishPs.push_back(burstAt("finish burst", at, game.finishParticles));
    // The celebration is kept apart from `finish.finishPs` because the feedback component plays it
    // on the win panel event, while the finish list belongs to the Finish component.
    std::vector<ParticleSystem*> celebration;
    for (const auto& at : game.celebration.at)
        celebration.push_back(burstAt("celebration", at, game.celebration.particles));
    return {finish, std::move(celebration)};
}

// The controller's wiring and tuning; its level lists are set apart (SetPlayedLevels).
ClickController& BuildController(Engine& engine, const GameContent& game, Camera& camera,
                                 const ScenePools& pools, MeshSettings& meshSettings,
                                 const Hud& hud, Finish& finish) {
    GameObject& ctrlObj = engine.CreateGameObject("ClickController");
    auto& c = ctrlObj.AddComponent<ClickController>();
    c.cam = &camera;
    c.ballPool = &pools.balls;
    c.startPointPool = &pools.startPoints;
    // The controller holds a pointer to the scene's own settings rather than a copy, so the scene
    // must outlive the controller's use of them.
    c.meshSettings = &meshSettings;
    c.meshPool = &pools.volumeMeshes;
    c.createMeshPool = &pools.meshOutputs;
    c.extrusionPool = &pools.extrusions;
    c.uiManager = hud.uiManager;
    c.debugLevelPanel = hud.levelPanel;
    c.finish = &finish;
    c.playerMaterial = game.playerMaterial;
    c.CheckToWpDistangce = game.controller.CheckToWpDistangce;
    c.CheckDistanceStartPoints = game.controller.CheckDistanceStartPoints;
    c.startSpeed = game.controller.startSpeed;
    c.FinalSpeed = game.controller.FinalSpeed;
    c.Aceleration = game.controller.Aceleration;
    return c;
}

// The controller's play order and rotation as the options choose them; returns the file
// index of every level it may play.
std::vector<int> SetPlayedLevels(ClickController& c, const ContentSet& content,
                                 const SceneOptions& options,
                                 const std::vector<std::unique_ptr<Template>>& levelTemplates) {
    const auto templateOf = [&](int i) {
        return levelTemplates[static_cast<std::size_t>(i)].get();
    };
    std::vector<int> playable;
    // A single chosen level replaces everything: the rotation and the daily levels are left out,
    // and `levelIds` stays empty.
    if (options.onlyLevel >= 0) {
        c.levels = {templateOf(options.onlyLevel)};
        playable = {options.onlyLevel};
        return playable;
    }
    for (int i : content.levels) {
        c.levels.push_back(templateOf(i));
        // Pushed in step with `levels`, so the same index names a level and its id.
        c.levelIds.push_back(LevelId(content.levelFileNames[static_cast<std::size_t>(i)]));
    }
    playable = content.levels;
    // A chosen rotation level takes the place of the whole authored rotation but leaves the play
    // order alone.
    if (options.rotationOnly >= 0) {
        c.randLevels = {templateOf(options.rotationOnly)};
        playable.push_back(options.rotationOnly);
    } else {
        for (int i : content.randLevels) c.randLevels.push_back(templateOf(i));
        playable.insert(playable.end(), content.randLevels.begin(), content.randLevels.end());
    }
    // Only daily levels with a file have an index to add; one made from a seed gets its trail room
    // in DailyTemplate. For example, levels {0, 1}, rotation {1, 2} and a daily file 3 return {0,
    // 1, 1, 2, 3}. The repeat is harmless, since the caller only looks for a maximum.
    for (const DailyLevel& d : content.daily)
        if (!d.FromSeed()) playable.push_back(d.file);
    return playable;
}

// Trail modules pass from track to track; each is given room for the longest trail once, so
// none reallocates when it meets a longer track (memory stays flat over a long session). What
// this returns gives them room for more rings (a daily level made later). Without drawing,
// trail meshes are never built: nothing to give room to.
std::function<void(std::size_t)> TrailRoom(Engine& engine, const ScenePools& pools) {
    if (!engine.drawn) return {};
    // The captures bind to the pools themselves, not to the ScenePools struct, so the function can
    // be stored after that local struct is gone. It must not be called once the pool objects are
    // destroyed.
    return [&extrusions = pools.extrusions, &volumes = pools.volumeMeshes](std::size_t rings) {
        extrusions.PreallocateEach(rings, ShapeInput::kDefaultPoints);
        volumes.PreallocateEach(rings, ShapeInput::kDefaultPoints);
    };
}

// Sound cues, vibrations, the intro banner and the celebration, told by the controller.
GameFeedback& BuildFeedback(Engine& engine, const ContentSet& content, ClickController& c,
                            const Hud& hud, FinishEffects& effects) {
    GameObject& feedbackObj = engine.CreateGameObject("GameFeedback");
    auto& feedback = feedbackObj.AddComponent<GameFeedback>();
    feedback.controller = &c;
    feedback.introBanner = hud.introBanner;
    feedback.tutorialMiss = hud.tutorialMiss;
    feedback.firstHint = hud.firstHint;
    feedback.hintFadeSeconds = content.hud.inGame.hintFadeSeconds;
    feedback.finish = &effects.finish;
    feedback.celebration = std::move(effects.celebration);
    feedback.refusedVibration = content.sound.refusedVibration;
    feedback.winVibration = content.sound.winVibration;
    AudioOutput& audio = engine.audio();
    // Cues are matched to events by name. An event with no name, or with no cue of that name,
    // keeps the -1 set by the component's constructor and stays silent. If two cues share a name,
    // both are added and the later index is the one kept.
    for (std::size_t i = 0; i < kFeedbackEventCount; ++i) {
        const char* name = kFeedbackCueNames[i];
        if (!name) continue;
        for (const SoundCueContent& cue : content.sound.cues) {
            if (cue.name != name) continue;
            feedback.cues[i] = audio.AddCue(cue.name, cue.samples, content.sound.sampleRate,
                                            cue.volume, cue.pitch);
        }
    }
    return feedback;
}

// The hint of a winning spot and the offer to skip after losses, as the options allow them.
LossHelp& BuildLossHelp(Engine& engine, const ContentSet& content, const SceneOptions& options,
                        ClickController& c, Camera& camera, const Hud& hud,
                        const std::vector<std::unique_ptr<Template>>& levelTemplates) {
    const GameContent& game = content.game;
    GameObject& helpObj = engine.CreateGameObject("LossHelp");
    auto& help = helpObj.AddComponent<LossHelp>();
    help.controller = &c;
    help.camera = &camera;
    // With hints off, the marker is not assigned here and no spots are gathered. DailyTemplate
    // tests the same marker before it adds a spot for a level made later.
    if (options.lossHints) {
        help.hintMarker = hud.lossHint;
        help.hintAfterLosses = game.hintAfterLosses;
        // Each level's spot: the first press of the solver's best placement for it.
        for (std::size_t i = 0; i < content.levelFiles.size() && i < levelTemplates.size(); ++i) {
            const std::string name =
                i < content.levelFileNames.size() ? content.levelFileNames[i] : std::string();
            // Records are looked up by the id derived from the file name, not by position. A level
            // with no record, or with an empty best placement, gets no spot and therefore no entry
            // in the list.
            const LevelRecord* record = content.records.Find(LevelId(name));
            if (record != nullptr && !record->best.empty())
                help.spots.emplace_back(
                    levelTemplates[i].get(),
                    LossHelp::Spot{record->best.front().track, record->best.front().distance});
        }
    }
    if (options.allowSkip) {
        help.skipButton = hud.skipButton;
        help.skipAfterLosses = game.skipAfterLosses;
    }
    help.SetStartingLosses(options.startingLosses);
    return help;
}

// The first-run coach, once per install.
Coach& BuildCoach(Engine& engine, const ContentSet& content, const SceneOptions& options,
                  ClickController& c, Camera& camera, const Hud& hud) {
    GameObject& coachObj = engine.CreateGameObject("Coach");
    auto& coach = coachObj.AddComponent<Coach>();
    coach.controller = &c;
    coach.camera = &camera;
    coach.wayMarks = hud.coachMarks;
    coach.caption = hud.coachCaption;
    coach.captionText = hud.coachCaptionText;
    if (hud.coachSkip != nullptr) {
        coach.skipButton = &hud.coachSkip->gameObject();
        // The listener refers to the coach directly, so the coach must still exist whenever the
        // button can be clicked.
        hud.coachSkip->onClick.AddListener([&coach] { coach.Skip(); });
    }
    if (content.hud.inGame.coach) coach.captions = content.hud.inGame.coach->captions;
    // Init comes last, when the marks, caption, skip button and any authored captions are already
    // in place.
    coach.Init(options.coach);
    return coach;
}

// The sound switch keeps its own preference, apart from the level counter.
void ConnectSoundSwitch(Engine& engine, const Hud& hud, GameFeedback& feedback) {
    PreferenceStore& prefs = engine.prefs();
    // A missing preference reads as 1, so sound is on until the player turns it off. The value is
    // applied to the feedback even when the HUD has no switch, so a stored choice still holds.
    const bool soundOn = prefs.GetInt(kSoundPreference, 1) != 0;
    feedback.SetSoundOn(soundOn);
    if (hud.soundSwitch)
        hud.soundSwitch->Init(soundOn, [&feedback, &prefs](bool on) {
            prefs.SetInt(kSoundPreference, on ? 1 : 0);
            feedback.SetSoundOn(on);
        });
}

}  // namespace

GameScene::GameScene(Engine& engine, const ContentSet& content, const SceneOptions& options)
    : content_(content), frameLevels_(options.frameLevels) {
    const GameContent& game = content.game;
    meshSettings_.resolution = game.meshSettings.resolution;
    meshSettings_.ScaleX = game.meshSettings.ScaleX;
    // A size of zero or less means the caller gave none, and the reference screen is used. Width
    // and height are decided separately.
    const int width = options.screenWidth > 0 ? options.screenWidth : game.referenceScreen.x;
    const int height = options.screenHeight > 0 ? options.screenHeight : game.referenceScreen.y;
    const LevelLook look = LevelLookOf(game);
    // One template per file, in the order of `content.levelFiles`, including files nothing plays.
    // FileIndexOf and LevelFileOf rely on a template and its file sharing an index.
    for (const LevelFile& file : content.levelFiles)
        levelTemplates_.push_back(MakeLevelTemplate(std::make_shared<const LevelFile>(file), look));

    // Lives until the constructor ends, so all the objects created below are made within the load
    // scope.
    Engine::LoadScope load(engine);
    camera_ = &BuildCamera(engine, game, width, height);
    const ScenePools pools = BuildPools(engine, game, poolTemplates_);
    FinishEffects effects = BuildFinishEffects(engine, game);
    // The HUD comes before the controller because BuildController takes widgets from it. Its
    // callbacks need the controller in turn, so they capture the scene and read `controller_` only
    // when a control is used.
    BuildSceneHud(engine, options, width, height);
    ClickController& c =
        BuildController(engine, game, *camera_, pools, meshSettings_, hud_, effects.finish);
    controller_ = &c;
    const std::vector<int> playable = SetPlayedLevels(c, content, options, levelTemplates_);
    engine_ = &engine;
    growTrails_ = TrailRoom(engine, pools);
    // The function is empty when nothing is drawn, and then no track is measured. Otherwise the
    // ring count is remembered, so that a longer daily level can be recognised later.
    if (growTrails_) {
        trailRings_ = LongestTrailRings(content.levelFiles, playable, meshSettings_.resolution);
        growTrails_(trailRings_);
    }
    UiInput* input = hud_.input;
    c.pressTakenByHud = [input](glm::vec2) { return input && input->PressTakenThisFrame(); };
    GameFeedback& feedback = BuildFeedback(engine, content, c, hud_, effects);
    feedback_ = &feedback;
    LossHelp& help = BuildLossHelp(engine, content, options, c, *camera_, hud_, levelTemplates_);
    lossHelp_ = &help;
    Coach& coach = BuildCoach(engine, content, options, c, *camera_, hud_);
    coach_ = &coach;
    // All three listeners get each event, in this order. They are captured by reference, so they
    // must live as long as the controller can raise events.
    c.onFeedback = [&feedback, &help, &coach](FeedbackEvent e) {
        feedback.OnEvent(e);
        help.OnEvent(e);
        coach.OnEvent(e);
    };
    ConnectSoundSwitch(engine, hud_, feedback);
    // This is set before ConnectProgress, which may switch the path to Daily. When the options
    // give both a map level and a day that has a daily level, the day wins.
    if (options.mapLevel >= 0) {
        c.playPath = ClickController::PlayPath::Map;
        c.mapLevel = options.mapLevel;
    }
    // Must follow the steps above: opening on a daily level can call DailyTemplate, which uses the
    // engine pointer for its warning, the trail room function and the loss help.
    ConnectProgress(engine, options, feedback);
    // Before anything else hears of the live level: the tutorial marks are projected after.
    c.levelSetUp = [this, next = std::move(c.levelSetUp)] {
        FrameLevel();
        if (next) next();
    };
}

void GameScene::FrameLevel() {
    const ClickController& c = *controller_;
    // A level file of the content or a daily level made from its seed.
    const LevelFile* level = LevelFileOf(c.curLevelPrefab);
    // With framing off, or with a template that matches no known level file, the camera is set
    // with no points and no ball radius, just as it is before any level is live.
    if (!frameLevels_ || !level) {
        FrameCamera(*camera_, content_.game, frameSpace_, {}, false, 0.0f);
        return;
    }
    // The points are worked out once per level and kept, so a screen resize or a restart only
    // repeats the camera fit. The cache is keyed by the file's address, which is why level files
    // must not move while the scene runs.
    if (level != framedLevel_) {
        framePoints_ = FramePointsOf(*level);
        framedLevel_ = level;
    }
    // The first level's hint shows while its points are placed (the counter the HUD is told).
    const bool firstLevel =
        (c.playPath == ClickController::PlayPath::Map ? c.mapLevel : c.levelCount) == 0;
    // The room left around the points is the radius of a moving ball, not the authored radius at
    // scale 1. At a moving scale of 0.5, a radius of 0.16 would count as 0.08.
    FrameCamera(*camera_, content_.game, frameSpace_, framePoints_, firstLevel,
                content_.game.ballPool.radius * ColorBall::kMovingScale);
}

void GameScene::ConnectProgress(Engine& engine, const SceneOptions& options,
                                GameFeedback& feedback) {
    ClickController& c = *controller_;
    const ContentSet& content = content_;
    // Made first, because the daily calendar and the map read the star book it holds.
    stars_ = std::make_unique<StarTracker>(engine, c, *this);
    if (StarsRow* row = hud_.stars) {
        row->onStar = [&feedback] { feedback.OnEvent(FeedbackEvent::Star); };
        stars_->onOutcome = [row](const StarOutcome& o) {
            // The best result is stored as whole hundredths and shown as a decimal: 347 becomes
            // 3.47.
            row->Show(o.earned, static_cast<float>(o.after.bestHundredths) / 100.0f, o.newBest,
                      o.newStar);
        };
    }
    daily_ = std::make_unique<DailyCalendar>(content, stars_->book());
    // Kept as a function rather than a value, so the day is asked for again at each use and can
    // change while the game runs. The options can replace it with a day of their own.
    today_ = options.today ? options.today : [] { return LocalToday(); };
    if (options.daily && options.onlyLevel < 0) {
        if (const DailyLevel* d = daily_->LevelOf(*options.daily)) {
            c.playPath = ClickController::PlayPath::Daily;
            c.dailyLevel = DailyTemplate(*d);
            c.dailyDate = FormatDate(*options.daily);
            stars_->dailyBestMargin = d->marginPercent;
        }
    }
    if (LevelMap* map = hud_.levelMap) {
        // Keys are stored in play order, so the map's level number indexes them directly. They are
        // computed once here because the map asks for stars level by level; a number outside the
        // list gets 0 stars.
        for (int file : content.levels)
            mapKeys_.push_back(
                StarBook::KeyOf(LevelIdOf(content.levelFileNames[static_cast<std::size_t>(file)])));
        map->starsOf = [this](int i) {
            return i >= 0 && static_cast<std::size_t>(i) < mapKeys_.size()
                       ? stars_->book().StarsOf(mapKeys_[static_cast<std::size_t>(i)])
                       : 0;
        };
        map->currentLevel = [&c] { return c.levelCount; };
        map->streak = [this] { return daily_->Streak(Today()); };
        map->onPlayLevel = [&c](int i) { c.PlayMapLevel(i); };
        // Already on the current level: the map only closes.
        map->onContinue = [&c] {
            if (c.playPath != ClickController::PlayPath::Sequence) c.ContinueSequence();
        };
        map->onDaily = [this] { PlayDaily(Today()); };
    }
}

void GameScene::BuildSceneHud(Engine& engine, const SceneOptions& options, int width, int height) {
    HudOptions hudOptions;
    hudOptions.levelPicker = content_.game.levelPicker || options.levelPicker;
    // An empty separator leaves the HUD's default in place.
    if (!options.decimalSeparator.empty()) hudOptions.decimalSeparator = options.decimalSeparator;
    hudOptions.screenSize = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    // One level played alone has no map.
    hudOptions.mapLevels = options.onlyLevel >= 0 ? 0 : static_cast<int>(content_.levels.size());
    hudOptions.mapDaily = !content_.daily.empty();
    // The win panel's continue control plays the next level, the lose panel's replays this one.
    // After a replay or a daily level, the next level is the sequence's current one.
    hudOptions.onWinContinue = [this] { controller_->ContinueSequence(); };
    hudOptions.onLoseContinue = [this] { controller_->Restart(); };
    if (options.allowSkip) hudOptions.onSkip = [this] { controller_->SkipLevel(); };
    hud_ = BuildHud(engine, content_.hud, hudOptions);
    frameSpace_ = FrameSpaceOf(hud_, content_.hud);
    // Gives the camera a valid framing for the new HUD at once, since no level is live yet to
    // frame.
    FrameCamera(*camera_, content_.game, frameSpace_, {}, false, 0.0f);
    ui_ = hud_.uiManager;
}

GameScene::~GameScene() = default;

void GameScene::SetScreenSize(int width, int height) {
    // A minimised window can report a zero size; it is ignored, so the last usable framing stays
    // and no aspect is computed from zero.
    if (width < 1 || height < 1) return;
    camera_->SetScreenSize(width, height);
    if (!hud_.canvas) return;
    SetHudScreenSize(hud_, glm::vec2(static_cast<float>(width), static_cast<float>(height)));
    // The free space is measured after the HUD has taken the new size, and the camera is fitted
    // after that; in another order it would be framed for the old screen. Without a canvas, only
    // the camera's own size changes.
    frameSpace_ = FrameSpaceOf(hud_, content_.hud);
    if (controller_ && controller_->curLevel)
        FrameLevel();
    else
        FrameCamera(*camera_, content_.game, frameSpace_, {}, false, 0.0f);
}

int GameScene::Today() const {
    return today_();
}

// Returns false, with the current match and its margin untouched, when the day has no level or its
// level cannot be made. The margin is therefore set only after both checks, and before the
// controller starts the level.
bool GameScene::PlayDaily(int day) {
    const DailyLevel* d = daily_->LevelOf(day);
    if (!d) return false;
    const Template* level = DailyTemplate(*d);
    if (!level) return false;
    stars_->dailyBestMargin = d->marginPercent;
    controller_->PlayDailyLevel(level, FormatDate(day));
    return true;
}

const Template* GameScene::DailyTemplate(const DailyLevel& level) {
    if (!level.FromSeed()) return LevelTemplate(level.file);
    // A level made from a seed is built once and then found by the address of its DailyLevel
    // entry, so playing it again gives the same template.
    for (const MadeDaily& m : madeDaily_)
        if (m.level == &level) return m.made.get();
    ContentErrors errors;
    LevelFile file = MakeDailyLevel(content_, level, errors);
    // A failure is logged but not remembered, so the next request tries again.
    if (!errors.empty()) {
        engine_->log().Warning("the daily level " + level.Id() +
                               " cannot be made: " + errors.ToString());
        return nullptr;
    }
    MadeDaily made;
    made.level = &level;
    made.file = std::make_shared<const LevelFile>(std::move(file));
    made.made = MakeLevelTemplate(made.file, LevelLookOf(content_.game));
    if (growTrails_) {
        const std::size_t rings = TrailRingsOf(*made.file, meshSettings_.resolution);
        // Room only ever grows. With 120 rings reserved, a level needing 150 raises it to 150, and
        // a later one needing 130 changes nothing.
        if (rings > trailRings_) {
            trailRings_ = rings;
            growTrails_(trailRings_);
        }
    }
    // The hint after losses comes from the level's record, as for the sequence's levels.
    if (lossHelp_ && lossHelp_->hintMarker && level.record && !level.record->best.empty())
        lossHelp_->spots.emplace_back(
            made.made.get(),
            LossHelp::Spot{level.record->best.front().track, level.record->best.front().distance});
    // Moving the entry, or a later growth of the vector, doesn't move the template or the file,
    // because both are held by pointer. The addresses given to the loss help, the controller and
    // the framing cache stay valid.
    madeDaily_.push_back(std::move(made));
    return madeDaily_.back().made.get();
}

const LevelFile* GameScene::LevelFileOf(const Template* t) const {
    // Content files are searched first, then the levels made from seeds. A null template ends as a
    // null file.
    if (const int i = FileIndexOf(t); i >= 0)
        return &content_.levelFiles[static_cast<std::size_t>(i)];
    for (const MadeDaily& m : madeDaily_)
        if (t && m.made.get() == t) return m.file.get();
    return nullptr;
}

// Answers only for levels made from a seed; a daily level that has its own file gives null here.
const DailyLevel* GameScene::MadeDailyOf(const Template* t) const {
    for (const MadeDaily& m : madeDaily_)
        if (t && m.made.get() == t) return m.level;
    return nullptr;
}

const Template* GameScene::LevelTemplate(int fileIndex) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= levelTemplates_.size())
        return nullptr;
    return levelTemplates_[static_cast<std::size_t>(fileIndex)].get();
}

// The inverse of LevelTemplate, matching by address. Null and templates made for seeded daily
// levels give -1.
int GameScene::FileIndexOf(const Template* t) const {
    for (std::size_t i = 0; i < levelTemplates_.size(); ++i)
        if (levelTemplates_[i].get() == t) return static_cast<int>(i);
    return -1;
}

}  // namespace tp
