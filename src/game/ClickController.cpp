// Start-up, level start and restart, the reset operations, the generator refresh, the
// analytics sender and the frame loop.
#include "game/ClickController.h"

#include <algorithm>

#include "game/Finish.h"
#include "hud/DebugLevelPanel.h"
#include "hud/UiManager.h"
#include "painters/ColorBall.h"
#include "painters/MovingPair.h"
#include "platform/engine/Engine.h"
#include "platform/spline/ShapeExtrusion.h"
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
constexpr float kRefreshNudge = 0.001f;
constexpr float kRefreshSeconds = 0.1f;
}  // namespace

ClickController::~ClickController() = default;

void ClickController::Awake() {
    engine().targetFrameRate = kFrameRateCap;
}

void ClickController::Start() {
    debugLevelPanel->Init(static_cast<int>(levels.size()),
                          [this](int index) { LoadLevelDebug(index); });
    SocialSdk& social = engine().social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        social.Init();
    Init();
}

void ClickController::Init() {
    levelCount = engine().prefs().GetInt("level", 0);
    if (levelCount < 0 || levelCount > kMaxLevelCount) {
        // A damaged or hand-edited preference must never index the level list out of range, nor
        // leave a win nowhere to count to.
        engine().log().Warning("stored level " + std::to_string(levelCount) + " is outside 0.." +
                               std::to_string(kMaxLevelCount) + "; starting at 0");
        levelCount = 0;
    }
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
    // A match has at most as many balls, and pairs, as the ball pool holds: with these reserved
    // a match allocates nothing for its lists unless the pool has to grow.
    const auto capacity = static_cast<std::size_t>(std::max(ballPool->poolCount, 0));
    balls.reserve(capacity);
    movingPair.reserve(capacity);
    ownedPairs_.reserve(capacity);
    encounterGrid_.Reserve(capacity);
    nearScratch_.reserve(capacity);
    StartNewLevel();
}

void ClickController::ClearMatchLists() {
    movingPair.clear();
    ownedPairs_.clear();
    balls.clear();
}

void ClickController::StartNewLevel() {
    if (levelStartObserver) levelStartObserver();
    SendAnalyticsEvent("level_start");
    allPoints = 0.0f;
    ResetTweens();
    ResetAllPools();
    SelectLevel();
    ColorDataMap colors = InitPlayersStarts();
    std::vector<TouchIndicatorInfo> touches = InitTUtorialTouches();
    SessionInfoData info(levelCount, playerColor, colors, playerPointCount, false,
                         std::move(touches));
    uiManager->OnLevelInit(info, colors);
    isListening = true;
    gameOver = false;
    updateSpeed = false;
    ClearMatchFrames();
    ColorBotPoint();
    RefreshGenerator();
    if (matchStarted) matchStarted();
    Feedback(FeedbackEvent::LevelStart);
}

void ClickController::Restart() {
    if (levelStartObserver) levelStartObserver();
    SendAnalyticsEvent("level_start");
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
    if (matchStarted) matchStarted();
    Feedback(FeedbackEvent::LevelStart);
}

void ClickController::ResetTweens() {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(gameOverTween);
    tweens.Kill(refreshTween);
}

void ClickController::ResetAllPools() {
    ClearMatchLists();
    ballPool->Reset();
    createMeshPool->Reset();
    extrusionPool->Reset();
    meshPool->Reset();
    startPointPool->Reset();
}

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
    refreshTween = tweens.DelayedCall(kRefreshSeconds, [firstExtrusion] {
        if (ShapeExtrusion* e = firstExtrusion()) e->SetTo(0.0f);
    });
}

void ClickController::SendAnalyticsEvent(const std::string& name, const AnalyticsData* data) {
    AnalyticsParams params;
    params.emplace_back("level", levelCount);
    if (data)
        for (const auto& entry : *data) params.push_back(entry);
    AnalyticsClient& client = engine().analytics();
    client.ReportEvent(name, std::move(params));
    client.SendBufferedEvents();
}

void ClickController::Update() {
    Input& input = engine().input();
    if (gameOver || !input.GetPrimaryDown()) return;
    if (pressTakenByHud && pressTakenByHud(input.pointerPosition())) return;
    PlacePlayerPoint();
}

void ClickController::LateUpdate() {
    if (!isListening) return;
    UpdateSpeed();
    ListenPoints();
    CalculateProgressnew();
}

void ClickController::FixedUpdate() {
    if (!isListening) return;
    for (std::size_t i = 0; i < movingPair.size(); ++i) movingPair[i]->UpdateMesh();
}

}  // namespace tp
