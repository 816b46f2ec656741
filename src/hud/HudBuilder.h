#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "hud/HudContent.h"

namespace tp {

class Canvas;
class CanvasGroup;
class DebugLevelPanel;
class Engine;
class GameObject;
class HudNotice;
class LevelIntroBanner;
class LevelMap;
class SoundSwitch;
class Button;
class RectTransform;
class Text;
class TouchIndicator;
class StarsRow;
class Transform;
class UiInput;
class UiManager;

struct HudOptions {
    // game.json "levelPicker": whether the level picker's open control is shown.
    bool levelPicker = true;
    // Written in percentages between the whole part and the tenth; none: the device's
    // (DeviceDecimalSeparator). The headless runner passes "." unless told otherwise.
    std::optional<std::string> decimalSeparator;
    // What the continue controls do: the win panel's should start the next level
    // (StartNewLevel), the loss panel's replay the level (Restart). Empty: nothing.
    std::function<void()> onWinContinue;
    std::function<void()> onLoseContinue;
    // What the loss panel's skip control does (it shows only when offered). Empty: nothing.
    std::function<void()> onSkip;
    // Pixels of the screen the HUD covers (the window, or the headless runner's screen).
    glm::vec2 screenSize{1080.0f, 1920.0f};
    // Levels of the sequence on the level map (none: no map).
    int mapLevels = 0;
    // Whether the map offers a daily level.
    bool mapDaily = false;
};

// The live HUD. Every pointer stays valid while `root` lives.
struct Hud {
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    // Ask it, in Update, whether the frame's press was the HUD's before touching the world.
    UiInput* input = nullptr;
    UiManager* uiManager = nullptr;
    DebugLevelPanel* levelPanel = nullptr;    // Init it once at start-up with the level loader
    LevelIntroBanner* introBanner = nullptr;  // hidden until a level starts
    HudNotice* tutorialMiss = nullptr;        // the tutorial miss message; hidden
    SoundSwitch* soundSwitch = nullptr;       // Init it once at start-up with the stored state
    CanvasGroup* firstHint = nullptr;         // the first level's hint text's opacity
    TouchIndicator* lossHint = nullptr;       // the spot shown after losses; hidden, may be null
    GameObject* skipButton = nullptr;         // the loss panel's skip control; hidden, may be null
    // The first-run coach's pieces (none when hud.json has no coach).
    std::vector<TouchIndicator*> coachMarks;  // hidden
    HudNotice* coachCaption = nullptr;        // hidden
    Text* coachCaptionText = nullptr;
    Button* coachSkip = nullptr;   // hidden
    StarsRow* stars = nullptr;     // on the win panel; none when hud.json has no "progress"
    LevelMap* levelMap = nullptr;  // closed; none without a map in hud.json or levels

    // Widgets laid out anew in the landscape column, each with both of its places.
    struct ColumnRect {
        RectTransform* rect = nullptr;
        HudRect normal;
        HudRect column;
    };
    std::vector<ColumnRect> columnRects;
    bool inColumn = false;  // which of the places they have now
};

// Builds the whole HUD subtree from `content` under `parent` (nullptr: the scene root), in its
// idle state: result panels hidden, picker closed, bars and dots hidden until the first level.
// The caller then runs uiManager->Init() and levelPanel->Init(levelCount, loader) at start-up.
Hud BuildHud(Engine& engine, const HudContent& content, const HudOptions& options,
             Transform* parent = nullptr);

// Tells the HUD the screen's new pixel size: it moves into the landscape column, or back out of
// it, when the size calls for that. Allocates nothing.
void SetHudScreenSize(Hud& hud, glm::vec2 screenSize);

}  // namespace tp
