#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/tween/TweenManager.h"
#include "game/EncounterGrid.h"
#include "game/FeedbackEvent.h"
#include "painters/MovingPair.h"
#include "shared/ColorMaps.h"
#include "shared/PlayerColor.h"
#include "shared/TouchIndicatorInfo.h"
#include "track/GeneratorMeshData.h"
#include "track/MeshSettings.h"
#include "track/ModulesFromPoolActions.h"

namespace tp {

class BallPool;
class BuildExtrusionPool;
class BuildMeshPool;
class Camera;
class ColorBall;
class CreateMeshPool;
class DebugLevelPanel;
class Finish;
class Level;
class LevelInfo;
class MovingPair;
class SplineContainer;
class SplinePoint;
class StartPoint;
class StartPointPool;
class Template;
class UiManager;

// The one object that drives the game: level lifecycle, touch placement, launching and
// branching painters, encounters, scoring and the match result. Its operations are spread over
// the ClickController*.cpp files of this folder, one per concern.
class ClickController : public Component {
public:
    using AnalyticsData = AnalyticsParams;
    using TouchCallback = std::function<void(PlayerPointPlacedType, TouchIndicatorInfo)>;

    // ---- Wiring: set once by the scene builder before the first frame; Start() checks each ----
    Camera* cam = nullptr;  // the main camera, through which presses become rays
    BallPool* ballPool = nullptr;
    StartPointPool* startPointPool = nullptr;
    MeshSettings* meshSettings = nullptr;  // trail settings every track piece shares
    BuildMeshPool* meshPool = nullptr;
    CreateMeshPool* createMeshPool = nullptr;
    BuildExtrusionPool* extrusionPool = nullptr;
    UiManager* uiManager = nullptr;
    Finish* finish = nullptr;
    DebugLevelPanel* debugLevelPanel = nullptr;
    // Asked before a press goes to point placement: true when the HUD took it (a button, an
    // open level picker, a shown result panel), so one press never does two things.
    std::function<bool(glm::vec2)> pressTakenByHud;

    // ---- Tuning: authored values, read as they are ----
    ColorDataMap playerMaterial;
    // World units: how far from a meeting an unused control point of another track branches.
    float CheckToWpDistangce = 0.0f;
    // World units: a press at most this far from a start point is too close.
    float CheckDistanceStartPoints = 0.0f;
    // The balls' speed in world units per second: from startSpeed, Aceleration is added each
    // frame while below FinalSpeed.
    float startSpeed = 0.0f;
    float FinalSpeed = 0.0f;
    float Aceleration = 0.0f;
    std::vector<const Template*> levels;
    std::vector<const Template*> randLevels;
    // From this many balls on, the encounter pass looks up the balls near each moving ball
    // instead of testing every pair; both ways give the same result. 0: always; SIZE_MAX: never
    // (tests and benchmarks play the two side by side).
    std::size_t encounterGridFrom = 48;

    // ---- Match state: kept and changed by the operations below ----
    ModulesFromPoolActions modulepoolAction;
    std::vector<SplineContainer*>* splineContainers = nullptr;  // the level's own list
    std::vector<MovingPair*> movingPair;
    std::vector<ColorBall*> balls;
    PlayerColor playerColor = PlayerColor::ORANGE;
    bool isListening = false;
    bool gameOver = false;
    int playerPointCount = 0;
    int curPlayerPoint = 0;
    std::vector<StartPoint*> playerStarts;
    int raycastLayer = 0;
    float currentSpeed = 0.0f;
    ColorProgressMap playerProgress;
    LevelInfo* curLevelInfo = nullptr;
    Level* curLevel = nullptr;
    // The stable ids of `levels` (file names without ".json"), when the game plays the sequence.
    // The preference "levelId" keeps the key of the level at `levelCount` beside the counter, so
    // a player whose level moved in a new sequence resumes on it, not on what took its place.
    std::vector<std::string> levelIds;
    [[nodiscard]] static int LevelIdKey(std::string_view id);
    // The play sequence's index; a win never takes it past kMaxLevelCount, and a stored value
    // outside 0..kMaxLevelCount is read as 0.
    int levelCount = 0;
    static constexpr int kMaxLevelCount = 1000000;
    TouchCallback onTouch;  // made by Init: hands each touch outcome to the HUD
    const Template* curLevelPrefab = nullptr;
    bool tutorial = false;
    bool updateSpeed = false;
    TweenHandle gameOverTween;
    float allPoints = 0.0f;
    TweenHandle refreshTween;

    // Where the level being played comes from. A replay from the level map (Map) plays
    // levels[mapLevel] and the daily level (Daily) plays dailyLevel; neither moves or stores
    // the counter, and each reports events of its own instead of "level_start" and
    // "level_finish": "replay_start"/"replay_finish" with "level" = mapLevel and "current" =
    // levelCount, "daily_start"/"daily_finish" with "date" and "current".
    enum class PlayPath { Sequence, Map, Daily };
    PlayPath playPath = PlayPath::Sequence;
    int mapLevel = 0;
    const Template* dailyLevel = nullptr;
    std::string dailyDate;  // YYYY-MM-DD

    // ---- Observers: told as things happen; nothing of the match depends on what they do ----
    // Sees every touch outcome as it is reported (the headless runner records them).
    TouchCallback touchObserver;
    // Told at the very start of StartNewLevel and Restart, while the match before is untouched
    // (the headless runner's record of each match).
    std::function<void()> levelStartObserver;
    // Called when a match begins: at the end of StartNewLevel and of Restart (replay recording).
    std::function<void()> matchStarted;
    // Told when StartNewLevel has made the level live, before the HUD's level start (the stars'
    // keeper prepares its record there, where allocating is allowed).
    std::function<void()> levelSetUp;
    // Told by GameOver once the result is reported and the counter kept, before the result
    // panel is scheduled (the stars of the match are decided there).
    std::function<void(bool win, const ColorResultMap& result)> matchFinished;
    // Hears the moments the player should hear and feel (sound, vibration, banners), each as it
    // happens.
    std::function<void(FeedbackEvent)> onFeedback;

    // Frames (engine frame counts, 0 when not yet) of the launch, of GameOver and of the result
    // panel being shown, in the current match; for the runner and tests.
    [[nodiscard]] int launchFrame() const { return launchFrame_; }
    [[nodiscard]] int gameOverFrame() const { return gameOverFrame_; }
    [[nodiscard]] int resultShownFrame() const { return resultShownFrame_; }
    // The result of the last GameOver.
    [[nodiscard]] const ColorResultMap& lastResult() const { return lastResult_; }
    [[nodiscard]] bool lastWin() const { return lastWin_; }

    // ---- Operations ----
    ~ClickController() override;

    // Level lifecycle
    void Init();
    void StartNewLevel();
    void Restart();
    void RefreshGenerator();
    // Level selection
    void LoadLevelDebug(int index);
    // Moves on past the current level as a win would, without a result: reports "level_skip",
    // advances and stores the counter and starts the next level.
    void SkipLevel();
    // Writes "levelId" for the level at levelCount (0 beyond the sequence).
    void StoreLevelId();
    // Plays levels[index] again, off the sequence: index at most levelCount (a reached level).
    void PlayMapLevel(int index);
    // Plays a daily level, off the sequence.
    void PlayDailyLevel(const Template* level, const std::string& date);
    // Back to the sequence's current level (the win panel's continue control).
    void ContinueSequence();
    // Point placement
    void PlacePlayerPoint();
    // Match result
    void GameOver(bool win, ColorResultMap winProgressData);
    // Launch and branching
    void StartMove();
    ColorBall* CreateBall(glm::vec3 pose, SplineContainer* container, float distance,
                          bool isForward, PlayerColor color, const PlayerData& data);
    void OnConnect(ColorBall& cur_ball, SplinePoint& segment);
    void UpdateSpeed();
    // Encounters
    void ListenPoints();
    void CheckNearestPoint(ColorBall* ball1, ColorBall* ball2);

protected:
    void Awake() override;
    void Start() override;
    // Frame hook: touch input.
    void Update() override;
    // After all per-frame updates: speed ramp, encounters, scoring.
    void LateUpdate() override;
    // Every fixed step: trail growth.
    void FixedUpdate() override;

private:
    // ---- Private: steps of the operations ----
    void CheckWiring() const;
    void ResetTweens();
    void ResetAllPools();
    void SendAnalyticsEvent(const std::string& name, const AnalyticsData* data = nullptr);
    // The start event of the path being played; the events of a path off the sequence.
    void SendStartEvent();
    void SendPathEvent(bool finished, bool win);
    void SelectLevel();
    ColorDataMap InitPlayersStarts();
    void ColorBotPoint();
    std::vector<TouchIndicatorInfo> InitTUtorialTouches();
    void PlaceBotPoints();
    void CalculateProgressnew();
    void ListenPointsPairwise();
    void ListenPointsNear();
    void ClearMatchLists();
    void ClearMatchFrames() { launchFrame_ = gameOverFrame_ = resultShownFrame_ = 0; }
    void Feedback(FeedbackEvent event) {
        if (onFeedback) onFeedback(event);
    }
    // Makes room, at a level's set-up, for everything its match can need: pair records, trail
    // records and links, collider caches, tweens, events and the result maps, sized from the
    // level and the pools.
    void ReserveForMatch();
    MovingPair* NewPair(SplineContainer* container, ColorBall* first, ColorBall* second);

    // ---- Private: storage reserved at set-up, so the frames of a match allocate nothing ----
    // Pair records: the first pairsInUse_ belong to the match under way; the rest wait.
    std::vector<std::unique_ptr<MovingPair>> ownedPairs_;
    std::size_t pairsInUse_ = 0;
    std::vector<std::unique_ptr<GeneratorMeshData>> spareTrails_;  // lent to the tracks
    std::vector<PlayerProgress> sortedScratch_;
    std::vector<float> sharesScratch_;
    ColorResultMap resultScratch_;
    ColorResultMap shownResult_;  // what the result panel shows once its delay is over
    std::string logLineScratch_;
    AnalyticsParams analyticsParams_;
    AnalyticsData finishData_;
    EncounterGrid encounterGrid_;
    std::vector<std::uint32_t> nearScratch_;
    // The template of the last level of the sequence, kept while another path is played, so
    // that the rotation goes on as if nothing had been played in between.
    const Template* sequencePrefab_ = nullptr;
    PlayPath selectedPath_ = PlayPath::Sequence;

    // ---- Private: what the observers' accessors read ----
    int launchFrame_ = 0;
    int gameOverFrame_ = 0;
    int resultShownFrame_ = 0;
    ColorResultMap lastResult_;
    bool lastWin_ = false;
};

}  // namespace tp
