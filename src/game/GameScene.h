#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "game/GameContent.h"
#include "game/LevelFraming.h"
#include "hud/HudBuilder.h"
#include "track/MeshSettings.h"

namespace tp {

class Camera;
class ClickController;
class Engine;
class GameFeedback;
class LossHelp;
class Coach;
class DailyCalendar;
class StarTracker;
class UiManager;

// The main camera as the content sets it up (place, aim, field of view framed for the reference
// screen); the screen size is the caller's.
void SetUpCamera(Camera& camera, const GameContent& game);

// The preference of the sound switch: 1 on, 0 off; the level counter is "level".
inline constexpr const char* kSoundPreference = "sound";

// Options of one run of the game that are not content.
struct SceneOptions {
    int screenWidth = 0;  // pixels; 0 takes the content's reference size
    int screenHeight = 0;
    std::string decimalSeparator;  // for percentages; empty asks the locale
    // When set, levels = {this file} and an empty rotation (index into ContentSet::levelFiles).
    int onlyLevel = -1;
    // When set, the rotation holds only this file (a replay of a level drawn from it).
    int rotationOnly = -1;

    // Shows the debug level picker whatever game.json says (play --level-picker).
    bool levelPicker = false;

    // Help after losses as game.json's lossHelp says: the hint of a winning spot and the offer
    // to skip a level. The headless runner turns both off unless asked.
    bool lossHints = true;
    bool allowSkip = true;
    int startingLosses = 0;  // the first level counts as lost this many times in a row
    // The first-run coach (hud.json inGame.coach), once per install; the headless runner
    // shows it only when asked.
    bool coach = true;
    // Each level framed to fill the screen less the HUD (game.json camera.frame); the headless
    // runner keeps the authored camera unless asked, so its screen pixels stay as they were.
    bool frameLevels = true;
    // The first level played is levels[mapLevel] replayed from the level map (counter
    // untouched); -1: the sequence's current level.
    int mapLevel = -1;
    // The first level played is the daily level of this day (days since 1970-01-01).
    std::optional<int> daily;
    // Today, for the daily level and its streak; empty: the device's clock.
    std::function<int()> today;
};

// The main scene built from content: camera, pools, controller, HUD and finish effects, plus the
// level templates. Owns what the scene's components point at (templates, mesh settings).
class GameScene {
public:
    // Builds the scene inside one load: pools are filled before any creation hook runs.
    GameScene(Engine& engine, const ContentSet& content, const SceneOptions& options);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    [[nodiscard]] ClickController& controller() const { return *controller_; }
    [[nodiscard]] Camera& camera() const { return *camera_; }
    [[nodiscard]] UiManager& ui() const { return *ui_; }
    // Sound cues, vibrations, the intro banner and the celebration.
    [[nodiscard]] GameFeedback& feedback() const { return *feedback_; }
    // The hint and the skip offer after losses.
    [[nodiscard]] LossHelp& lossHelp() const { return *lossHelp_; }
    [[nodiscard]] Coach& coach() const { return *coach_; }
    // The stars of every finished match, kept with the player's progress.
    [[nodiscard]] StarTracker& stars() const { return *stars_; }
    [[nodiscard]] DailyCalendar& daily() const { return *daily_; }
    // Today as the scene sees it (days since 1970-01-01).
    [[nodiscard]] int Today() const;
    // Plays the daily level of `day`; false when the content has none.
    bool PlayDaily(int day);
    // The HUD as built: its canvas, input and panels.
    [[nodiscard]] const Hud& hud() const { return hud_; }
    // Follows a new screen size, in pixels (framebuffer pixels on high-DPI screens): the camera's
    // projection and the HUD canvas. Sizes below 1 are ignored.
    void SetScreenSize(int width, int height);
    [[nodiscard]] const ContentSet& content() const { return content_; }
    // Whether each level is framed to fill the screen (SceneOptions::frameLevels).
    [[nodiscard]] bool framesLevels() const { return frameLevels_; }
    // The level template made from levelFiles[i].
    [[nodiscard]] const Template* LevelTemplate(int fileIndex) const;
    [[nodiscard]] int FileIndexOf(const Template* t) const;
    // The template of a daily level: its level file's, or, for one made from a seed, made when
    // first asked for (null when it cannot be made; the log says why).
    const Template* DailyTemplate(const DailyLevel& level);
    // The level a template was made from: a level file of the content or a daily level made from
    // a seed; null for none.
    [[nodiscard]] const LevelFile* LevelFileOf(const Template* t) const;
    // The daily level made from a seed that `t` was made from; null for any other template.
    [[nodiscard]] const DailyLevel* MadeDailyOf(const Template* t) const;

private:
    // The HUD and what its continue controls call on the controller.
    // The stars' keeper, the daily calendar and the level map's wiring.
    void ConnectProgress(Engine& engine, const SceneOptions& options, GameFeedback& feedback);
    void BuildSceneHud(Engine& engine, const SceneOptions& options, int width, int height);
    // Places the camera for the live level on the current screen.
    void FrameLevel();

    const ContentSet& content_;
    MeshSettings meshSettings_;
    std::vector<std::unique_ptr<Template>> levelTemplates_;  // one per level file
    std::vector<std::unique_ptr<Template>> poolTemplates_;
    ClickController* controller_ = nullptr;
    Camera* camera_ = nullptr;
    bool frameLevels_ = true;
    FrameSpace frameSpace_;                   // where levels may lie on the current screen
    std::vector<FramePoint> framePoints_;     // of the live level
    const LevelFile* framedLevel_ = nullptr;  // the level framePoints_ are of
    UiManager* ui_ = nullptr;
    GameFeedback* feedback_ = nullptr;
    LossHelp* lossHelp_ = nullptr;
    Coach* coach_ = nullptr;
    Hud hud_;
    std::unique_ptr<StarTracker> stars_;
    std::unique_ptr<DailyCalendar> daily_;
    std::function<int()> today_;
    std::vector<std::string> mapKeys_;  // the record key of each level of the sequence
    // Daily levels made from seeds, kept for the session once made.
    struct MadeDaily {
        const DailyLevel* level = nullptr;
        std::shared_ptr<const LevelFile> file;
        std::unique_ptr<Template> made;
    };
    std::vector<MadeDaily> madeDaily_;
    Engine* engine_ = nullptr;
    std::size_t trailRings_ = 0;                   // the trail modules' room
    std::function<void(std::size_t)> growTrails_;  // gives every trail module room for more rings
};

}  // namespace tp
