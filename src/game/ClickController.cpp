// Start-up, level start and restart, the reset operations, the generator refresh, the
// analytics sender and the frame loop.
#include "game/ClickController.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/spline/ShapeExtrusion.h"
#include "game/Finish.h"
#include "hud/DebugLevelPanel.h"
#include "hud/UiManager.h"
#include "painters/ColorBall.h"
#include "painters/MovingPair.h"
#include "pools/BallPool.h"
#include "pools/ModulePools.h"
#include "pools/StartPointPool.h"
#include "track/GeneratorMeshData.h"
#include "track/Level.h"
#include "track/LevelBuilder.h"
#include "track/LevelInfo.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {
constexpr int kFrameRateCap = 60;
// What ReserveForMatch makes room for beyond what the level and the pools tell.
constexpr std::size_t kComponentsPerPooledObject = 4;
constexpr std::size_t kHudTweens = 256;
constexpr std::size_t kEventsPerMatch = 4;
constexpr std::size_t kAnalyticsParams = 4;
constexpr std::size_t kLogLine = 64;
constexpr float kRefreshNudge = 0.001f;
constexpr float kRefreshSeconds = 0.1f;
}  // namespace

ClickController::~ClickController() = default;

void ClickController::Awake() {
    engine().targetFrameRate = kFrameRateCap;
}

// Wiring is the scene builder's (GameScene); a missing piece is a programming error, found here
// rather than at its first use somewhere in a match.
void ClickController::CheckWiring() const {
    assert(cam && "ClickController::cam is missing: the main camera turns presses into rays");
    assert(ballPool && "ClickController::ballPool is missing: launches take their balls from it");
    assert(startPointPool &&
           "ClickController::startPointPool is missing: placed points come from it");
    assert(meshSettings &&
           "ClickController::meshSettings is missing: the track pieces' trails need them");
    assert(meshPool && "ClickController::meshPool is missing: trails take volume meshes from it");
    assert(createMeshPool &&
           "ClickController::createMeshPool is missing: trails take mesh outputs from it");
    assert(extrusionPool &&
           "ClickController::extrusionPool is missing: trails take shape extrusions from it");
    assert(uiManager && "ClickController::uiManager is missing: the HUD is told every step");
    assert(finish && "ClickController::finish is missing: a win plays its effects");
    assert(debugLevelPanel &&
           "ClickController::debugLevelPanel is missing: the level picker is built at start-up");
}

// The wiring check comes first because the next statement already dereferences the level panel.
// Init comes last: it starts the first level before it returns, so whatever a level start needs
// must be ready by then.
void ClickController::Start() {
    CheckWiring();
    debugLevelPanel->Init(static_cast<int>(levels.size()),
                          [this](int index) { LoadLevelDebug(index); });
    SocialSdk& social = engine().social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        social.Init();
    Init();
}

// Settles the stored progress first, then the path to play, because the check on mapLevel compares
// it with the corrected levelCount. The pools are initialised before StartNewLevel, which resets
// them as one of its first steps.
void ClickController::Init() {
    levelCount = engine().prefs().GetInt("level", 0);
    if (levelCount < 0 || levelCount > kMaxLevelCount) {
        // A damaged or hand-edited preference must never index the level list out of range, nor
        // leave a win nowhere to count to.
        engine().log().Warning("stored level " + std::to_string(levelCount) + " is outside 0.." +
                               std::to_string(kMaxLevelCount) + "; starting at 0");
        levelCount = 0;
    }
    // A stored key of 0 counts as no key. The search runs only when the level at levelCount does
    // not carry the stored key: with levelCount 5 and the keyed level now at index 7, levelCount
    // becomes 7. If no id matches, levelCount stays as it was. The size comparison ensures that an
    // index into levelIds is also an index into levels.
    const int storedId = engine().prefs().GetInt("levelId", 0);
    if (storedId != 0 && levelIds.size() == levels.size() &&
        (levelCount >= static_cast<int>(levelIds.size()) ||
         LevelIdKey(levelIds[static_cast<std::size_t>(levelCount)]) != storedId))
        for (std::size_t i = 0; i < levelIds.size(); ++i)
            if (LevelIdKey(levelIds[i]) == storedId) {
                levelCount = static_cast<int>(i);
                break;
            }
    // The highest level that may be replayed is the smaller of levelCount and the last index: with
    // 10 levels, a levelCount of 3 allows 0..3 and a levelCount of 12 allows 0..9. An empty list
    // gives a limit of -1, which refuses any index.
    if (playPath == PlayPath::Map &&
        (mapLevel < 0 || mapLevel > std::min(levelCount, static_cast<int>(levels.size()) - 1))) {
        engine().log().Warning("level " + std::to_string(mapLevel) +
                               " is not reached yet; playing the current level");
        playPath = PlayPath::Sequence;
    }
    if (playPath == PlayPath::Daily && !dailyLevel) playPath = PlayPath::Sequence;
    onTouch = [this](PlayerPointPlacedType type, TouchIndicatorInfo info) {
        uiManager->OnTouch(type, info);
    };
    meshPool->Init();
    extrusionPool->Init();
    createMeshPool->Init();
    modulepoolAction = ModulesFromPoolActions([this] { return meshPool->GetFromPool(); },
                                              [this] { return extrusionPool->GetFromPool(); },
                                              [this] { return createMeshPool->GetFromPool(); });
    currentSpeed = startSpeed;
    ClearMatchLists();
    raycastLayer = kTouchLayerMask;
    sortedScratch_.reserve(kPlayerColorCount);
    isListening = false;
    gameOver = false;
    startPointPool->Init();
    uiManager->Init();
    ballPool->Init([this](ColorBall& ball, SplinePoint& point) { OnConnect(ball, point); });
    StartNewLevel();
}

// Setting pairsInUse_ to 0 frees the pair records for reuse without deleting them. movingPair has
// to be emptied in the same step, since its pointers lead to records that NewPair will soon
// overwrite.
void ClickController::ClearMatchLists() {
    movingPair.clear();
    pairsInUse_ = 0;
    balls.clear();
}

// Takes the next waiting record and assigns a fresh pair over it, or adds a record when none is
// left. The records sit behind unique_ptr, so growth of ownedPairs_ does not move them and the
// pointers in movingPair stay valid. A returned pointer means this pair only until
// ClearMatchLists.
MovingPair* ClickController::NewPair(SplineContainer* container, ColorBall* first,
                                     ColorBall* second) {
    if (pairsInUse_ == ownedPairs_.size())  // more pairs than balls in the pool: it grew
        ownedPairs_.push_back(std::make_unique<MovingPair>(container, first, second));
    else
        *ownedPairs_[pairsInUse_] = MovingPair(container, first, second);
    MovingPair* pair = ownedPairs_[pairsInUse_++].get();
    movingPair.push_back(pair);
    return pair;
}

// Needs the level to be live: it walks splineContainers without a null check and reads
// curPlayerPoint. Both StartNewLevel and Restart therefore call it near their end, just before
// matchStarted.
void ClickController::ReserveForMatch() {
    Engine& e = engine();
    // A match has at most as many balls, and pairs, as the ball pool holds.
    const std::size_t ballCount = ballPool->pool.size() + ballPool->lentCount();
    balls.reserve(ballCount);
    movingPair.reserve(ballCount);
    ownedPairs_.reserve(ballCount);
    while (ownedPairs_.size() < ballCount) ownedPairs_.push_back(std::make_unique<MovingPair>());
    encounterGrid_.Reserve(ballCount);
    nearScratch_.reserve(ballCount);
    // Room for curPlayerPoint more entries: 2 starts already listed and a count of 3 reserve 5.
    // The max keeps a negative count from turning into a huge unsigned size.
    playerStarts.reserve(playerStarts.size() +
                         static_cast<std::size_t>(std::max(curPlayerPoint, 0)));

    // Touch rays meet the level's colliders with their caches built.
    e.physics().Prepare();
    // Every pooled object may be taken out (a root for a moment) and woken.
    const std::size_t pooled = ballPool->pool.size() + startPointPool->pool.size() +
                               meshPool->pool.size() + extrusionPool->pool.size() +
                               createMeshPool->pool.size();
    e.ReserveActivations(pooled, kComponentsPerPooledObject * pooled);
    // A tween or two for every ball and start point, and the HUD's.
    e.tweens().Reserve(2 * (ballPool->pool.size() + startPointPool->pool.size()) + kHudTweens);
    e.analytics().Reserve(kEventsPerMatch);
    // The level's start event has already taken this buffer with it by now, so the room is made
    // anew for the events still to come.
    analyticsParams_.reserve(kAnalyticsParams);
    finishData_.reserve(kAnalyticsParams);

    // Trails beyond the four each track prepared: as many as the module pools can still
    // furnish, on any one track; records for them shared by all tracks.
    const std::size_t spare =
        std::min({meshPool->pool.size(), extrusionPool->pool.size(), createMeshPool->pool.size()});
    // The smallest pool sets the limit: with 40, 30 and 35 objects left, 30 records are made. The
    // list only grows, so a later level with fewer spare objects keeps the extra records.
    spareTrails_.reserve(spare);
    while (spareTrails_.size() < spare)
        spareTrails_.push_back(std::make_unique<GeneratorMeshData>());
    for (SplineContainer* track : *splineContainers) {
        track->spareRecords = &spareTrails_;
        track->ReserveTrails(spare);
    }

    const auto colors = static_cast<std::size_t>(kPlayerColorCount);
    sharesScratch_.reserve(colors);
    resultScratch_.reserve(colors);
    shownResult_.reserve(colors);
    lastResult_.reserve(colors);
    logLineScratch_.reserve(kLogLine);
}

// The observer and the start event come first, while the old match still stands. Tweens are killed
// before the pools are reset and the next level is selected, so no delayed call of the old match
// fires into the new one. The HUD is told only after the start points and touches exist, as it
// receives both.
void ClickController::StartNewLevel() {
    if (levelStartObserver) levelStartObserver();
    SendStartEvent();
    allPoints = 0.0f;
    ResetTweens();
    ResetAllPools();
    SelectLevel();
    if (levelSetUp) levelSetUp();
    ColorDataMap colors = InitPlayersStarts();
    std::vector<TouchIndicatorInfo> touches = InitTUtorialTouches();
    // A replay shows the number of the level replayed.
    SessionInfoData info(playPath == PlayPath::Map ? mapLevel : levelCount, playerColor, colors,
                         playerPointCount, false, std::move(touches));
    uiManager->OnLevelInit(info, colors);
    isListening = true;
    gameOver = false;
    updateSpeed = false;
    ClearMatchFrames();
    ColorBotPoint();
    RefreshGenerator();
    ReserveForMatch();
    if (matchStarted) matchStarted();
    Feedback(FeedbackEvent::LevelStart);
}

// Plays the same level again, so SelectLevel is not called and the three mesh and extrusion pools
// are left alone; the level itself, the balls and the start points are reset. The starts are
// copied back from the level's info, and the progress entries are set to zero in place, which
// keeps their colours.
void ClickController::Restart() {
    if (levelStartObserver) levelStartObserver();
    SendStartEvent();
    allPoints = 0.0f;
    ResetTweens();
    updateSpeed = false;
    isListening = false;
    gameOver = false;
    ClearMatchFrames();
    currentSpeed = startSpeed;
    playerStarts.clear();
    playerStarts = curLevelInfo->playerStarts;
    for (auto& [color, progress] : playerProgress) progress.progress = 0.0f;
    curLevel->Reset();
    startPointPool->Reset();
    ballPool->Reset();
    ClearMatchLists();
    curPlayerPoint = playerPointCount;
    uiManager->Reset();
    ReserveForMatch();
    if (matchStarted) matchStarted();
    Feedback(FeedbackEvent::LevelStart);
}

void ClickController::ResetTweens() {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(gameOverTween);
    tweens.Kill(refreshTween);
}

// The match lists are emptied before the pools are reset, so they never hold pointers to balls the
// pool has already reset.
void ClickController::ResetAllPools() {
    ClearMatchLists();
    ballPool->Reset();
    createMeshPool->Reset();
    extrusionPool->Reset();
    meshPool->Reset();
    startPointPool->Reset();
}

// Sets the first extrusion of the first track to 0.001 and, 0.1 seconds later, to 0. Killing the
// pending call first means that two refreshes in quick succession leave just one reset waiting.
// With no tracks or no extrusions, both steps do nothing.
void ClickController::RefreshGenerator() {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(refreshTween);
    auto firstExtrusion = [this]() -> ShapeExtrusion* {
        if (!splineContainers || splineContainers->empty()) return nullptr;
        SplineContainer* first = splineContainers->front();
        if (first->extrusions.empty()) return nullptr;
        return first->extrusions.front()->extrusion;
    };
    if (ShapeExtrusion* e = firstExtrusion()) e->SetTo(kRefreshNudge);
    // The extrusion is looked up again when the delay ends instead of being captured now, because
    // the track list may have changed in between.
    refreshTween = tweens.DelayedCall(kRefreshSeconds, [firstExtrusion] {
        if (ShapeExtrusion* e = firstExtrusion()) e->SetTo(0.0f);
    });
}

void ClickController::SendAnalyticsEvent(const std::string& name, const AnalyticsData* data) {
    // Storage reserved at the level's set-up; the client takes it with the event.
    AnalyticsParams& params = analyticsParams_;
    // Clearing also makes the vector usable again after the last event moved its contents out. For
    // the same reason `data` must not point at analyticsParams_: its entries would be gone before
    // they are copied.
    params.clear();
    params.emplace_back("level", levelCount);
    if (data)
        for (const auto& entry : *data) params.push_back(entry);
    AnalyticsClient& client = engine().analytics();
    client.ReportEvent(name, std::move(params));
    client.SendBufferedEvents();
}

void ClickController::SendStartEvent() {
    if (playPath == PlayPath::Sequence)
        SendAnalyticsEvent("level_start");
    else
        SendPathEvent(false, false);
}

// Any path other than Map is reported as Daily, so this must not be called for Sequence. `win` is
// sent only with a finish event; a start event ignores it.
void ClickController::SendPathEvent(bool finished, bool win) {
    // Storage reserved at the level's set-up, as for the sequence's events.
    AnalyticsParams& params = analyticsParams_;
    params.clear();
    const char* name = nullptr;
    if (playPath == PlayPath::Map) {
        name = finished ? "replay_finish" : "replay_start";
        params.emplace_back("level", mapLevel);
    } else {
        name = finished ? "daily_finish" : "daily_start";
        params.emplace_back("date", dailyDate);
    }
    params.emplace_back("current", levelCount);
    if (finished) params.emplace_back("win", win);
    AnalyticsClient& client = engine().analytics();
    client.ReportEvent(name, std::move(params));
    client.SendBufferedEvents();
}

// The HUD is asked only about a real press in a running match. With no pressTakenByHud set, such a
// press goes straight to placement.
void ClickController::Update() {
    Input& input = engine().input();
    if (gameOver || !input.GetPrimaryDown()) return;
    if (pressTakenByHud && pressTakenByHud(input.pointerPosition())) return;
    PlacePlayerPoint();
}

// The speed is updated first because ListenPoints hands currentSpeed to the moving balls, which
// thus get this frame's value. Scoring comes last, after the frame's meetings have stopped or
// branched balls.
void ClickController::LateUpdate() {
    if (!isListening) return;
    UpdateSpeed();
    ListenPoints();
    CalculateProgressnew();
}

void ClickController::FixedUpdate() {
    if (!isListening) return;
    // The index and the size read on each turn keep the loop valid even if a pair is appended
    // while it runs.
    for (std::size_t i = 0; i < movingPair.size(); ++i) movingPair[i]->UpdateMesh();
}

}  // namespace tp
