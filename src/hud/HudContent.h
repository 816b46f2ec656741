#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/content/ContentErrors.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shared/PlayerColor.h"

namespace tp {

class Font;

// content/hud.json: the whole HUD as authored data. Units are canvas units (the reference
// resolution) unless a field says otherwise; colours are RGBA 0..1.

struct HudRect {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};  // anchored position, parent's units
    glm::vec2 size{0.0f};      // size delta, parent's units
    float scale = 1.0f;
};

struct HudImage {
    glm::vec4 color{1.0f};
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;
};

struct HudText {
    std::string text;
    std::shared_ptr<const Font> font;
    float size = 40.0f;
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = false;
    float lineSpacing = 1.0f;
};

struct HudBox {
    HudRect rect;
    HudImage image;
};

struct HudLabel {
    HudRect rect;
    HudText text;
};

struct HudButton {
    HudRect rect;
    HudImage image;
    HudText label;  // fills the button
};

struct HudGrid {
    HudRect rect;
    int columns = 1;
    glm::vec2 cell{100.0f};
    glm::vec2 spacing{0.0f};
    bool centerVertically = false;
    bool shrinkToFit = false;
};

// One bar inside its grid cell. The slider's anchors must meet: its width is its size.
struct HudBarStyle {
    HudRect slider;
    HudImage track;             // the empty bar behind the fill
    HudImage fill;              // tinted with the colour at each level start
    glm::vec2 pointSize{0.0f};  // marker at the bar's left end
    HudImage point;
    glm::vec2 point2Size{0.0f};  // marker riding on the end of the fill
    HudImage point2;
    std::optional<HudLabel> percent;  // required on result bars
    // Behind the percentage: a backing tinted light or dark, whichever reads better against the
    // bar's colour, so every colour's percentage stays readable on the panel.
    struct Backing {
        HudRect rect;
        HudImage image;  // its colour is replaced by light or dark
        glm::vec4 light{1.0f};
        glm::vec4 dark{0.0f, 0.0f, 0.0f, 1.0f};
    };
    std::optional<Backing> percentBacking;
    // A tag on the first bar, which is always the player's: says "You" without relying on colour.
    std::optional<HudLabel> youTag;
};

// Eight bars, one per possible colour, in a grid.
struct HudBars {
    HudGrid grid;
    HudBarStyle bar;
};

struct HudDots {
    HudGrid row;    // cell = a dot's size
    int count = 6;  // at least the largest player start count of any level
    HudImage ring;  // the dot's frame
    float innerInset = 0.0f;
    HudImage inner;  // tinted with the player's colour
};

// In the touch plane's local units.
struct HudErrorMarker {
    glm::vec2 size{0.0f};
    HudImage image;
    HudBox messageBox;  // placed by the marker; give it a centred pivot
    HudText message;
    float messagePadding = 0.0f;
    float screenMargin = 0.0f;  // canvas units the message keeps from the screen's edges
    std::string tooCloseText;
    std::string OnLineText;
    float PoseOffset = 0.0f;
};

struct HudTutorialMarkers {
    int count = 4;
    glm::vec2 size{0.0f};
    HudImage ring;
    glm::vec2 innerSize{0.0f};
    HudImage inner;
};

// The spot shown after losses: a marker and its label, in the touch plane's units.
struct HudLossHint {
    glm::vec2 size{0.0f};
    HudImage image;
    HudLabel label;  // placed relative to the marker
};

// The first-run coach: marks along the track beside a new point (touch plane units), the
// caption at the launch, its texts by level, and the control that skips it.
struct HudCoachMarks {
    int count = 0;  // half of them forwards, half backwards
    glm::vec2 size{0.0f};
    HudImage image;  // tinted in the player's colour, fading with the distance
};

struct HudTouchPlane {
    HudRect rect;  // the reference rectangle touches are placed in (the 760/440 rules' units)
    HudErrorMarker errorMarker;
    HudTutorialMarkers tutorialMarkers;
    std::optional<HudLossHint> lossHint;
    HudCoachMarks coachMarks;
};

// A message that shows, holds and fades out by itself (seconds of game time).
struct HudNoticeStyle {
    HudBox box;  // the backing and where it goes
    float holdSeconds = 0.8f;
    float fadeSeconds = 0.6f;
};

// The banner at each level's start.
struct HudIntroBanner {
    HudNoticeStyle notice;
    HudLabel title;           // the level's name goes here
    HudLabel task;            // what to do
    std::string taskText;     // "{count}" stands for the points to place
    std::string taskTextOne;  // for a single point
};

// The message of a tutorial miss.
struct HudTutorialMiss {
    HudNoticeStyle notice;
    HudLabel message;  // its text is the message
};

// The sound on/off control.
struct HudSoundSwitch {
    HudButton button;  // the label's text is replaced by onText or offText
    std::string onText;
    std::string offText;
    float offAlpha = 0.6f;  // the button image's opacity factor while off
};

struct HudCoach {
    HudNoticeStyle caption;
    HudLabel captionText;
    std::vector<std::string> captions;
    HudButton skipButton;
};

struct HudInGame {
    HudBox outline;
    HudLabel levelLabel;
    HudBars bars;
    HudDots dots;
    HudLabel hint;                 // firstTutorialText
    float hintFadeSeconds = 0.4f;  // the hint fades out over this once a point is down
    glm::vec4 flashColor{1.0f};
    HudTouchPlane touchPlane;
    HudIntroBanner introBanner;
    HudTutorialMiss tutorialMiss;
    HudSoundSwitch soundSwitch;
    std::optional<HudCoach> coach;
};

// The words of a result panel that follow the result; all of them are optional.
struct HudResultWords {
    std::optional<HudLabel> winner;      // who won: its text's "{color}" is the winner's name
    std::optional<HudLabel> shareLabel;  // what the percentages are
    std::string narrowTitle;             // the title for a margin below narrowMargin (empty: none)
    float narrowMargin = 0.0f;           // percentage points between the player and the best rival
};

struct HudResultPanel {
    glm::vec4 faderColor{0.0f, 0.0f, 0.0f, 1.0f};  // alpha is set by the panel
    HudBox body;
    HudLabel title;  // its text is the title of a clear result
    HudResultWords words;
    HudBars bars;
    HudButton nextButton;
    std::optional<HudButton> skipButton;  // offered after losses; hidden otherwise
    std::vector<AnimationState> states;   // the panel's animator; "Appear" plays with the bars
};

struct HudLevelPicker {
    HudButton openButton;
    HudImage panel;  // full-screen backdrop of the open picker
    HudLabel title;
    HudButton closeButton;
    HudGrid list;  // where the level buttons go
    HudImage buttonImage;
    HudText buttonLabel;
};

// The stars of a finished match on the win panel (inside its body), the best share and the news.
struct HudStars {
    HudRect row;           // the three stars side by side, centred in it
    HudText star;          // the glyph of one star
    float spacing = 0.0f;  // centre to centre of two stars
    glm::vec4 earnedColor{1.0f};
    glm::vec4 emptyColor{1.0f, 1.0f, 1.0f, 0.2f};
    HudLabel best;  // its text goes before the share ("Best ")
    HudLabel news;
    std::string newBestText;
    std::string newStarText;
};

// The level map: a full-screen panel over the game with the sequence's levels in chapters.
struct HudLevelMap {
    HudButton openButton;  // on the HUD while playing
    HudImage panel;        // the backdrop; it takes every press
    HudBox topBar;         // drawn over the list, under the title and close control
    HudLabel title;
    HudLabel total;  // every star earned
    HudButton closeButton;
    HudRect viewport;              // where the list scrolls
    float chapterHeight = 120.0f;  // the chapter's heading, above its levels
    float chapterGap = 40.0f;      // below a chapter's last row
    HudLabel chapterTitle;         // its text: "Chapter {0}"
    HudLabel chapterTotal;         // its stars
    int columns = 5;
    glm::vec2 cell{176.0f};
    glm::vec2 spacing{24.0f};
    HudImage cellImage;
    HudLabel number;  // the level's number, inside its cell
    HudLabel stars;   // its stars, inside its cell
    std::string starGlyph;
    std::string emptyStarGlyph;
    std::string totalText;   // "{0} / {1}": stars earned of the most
    std::string streakText;  // "{0}": days won in a row
    glm::vec4 reachedColor{1.0f};
    glm::vec4 currentColor{1.0f};
    glm::vec4 lockedColor{1.0f, 1.0f, 1.0f, 0.2f};
    HudBox bottomBar;
    HudButton continueButton;
    HudButton dailyButton;
    HudLabel streak;
    int chapterSize = 20;
    float dragSlop = 24.0f;  // canvas units a press may move and still be a tap
};

// What the player keeps between levels; absent in hud.json: no stars are shown.
struct HudProgress {
    bool present = false;
    HudStars stars;
    bool hasMap = false;
    HudLevelMap map;
};
// A widget laid out anew when the HUD takes a column of a landscape screen.
struct HudColumnRect {
    std::string path;  // below the HUD's root: "WinPanel/Body"
    HudRect rect;
};

struct HudContent {
    std::string file;  // shown name of hud.json
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // canvas.column: on a screen at least minAspect wide for its height, the HUD covers a column
    // of these canvas units at the right edge, the world the rest. Resolution 0: never. The
    // result panels' bodies and bars may take other places there (resultBody, resultBars).
    glm::vec2 columnResolution{0.0f};
    float columnMinAspect = 0.0f;
    std::vector<HudColumnRect> columnRects;
    std::shared_ptr<const Font> regularFont;
    std::shared_ptr<const Font> boldFont;
    HudInGame inGame;
    HudResultPanel win;
    HudResultPanel lose;
    // resultPanels.colorNames: each colour's name as the result panels write it ("Red").
    std::array<std::string, kPlayerColorCount> colorNames;
    HudLevelPicker levelPicker;
    HudProgress progress;
};

// Objects of a result panel that its animator's tracks may name, relative to the panel.
inline constexpr const char* kResultPanelTargets[] = {"Body", "Body/Title", "Body/Bars",
                                                      "Body/NextButton"};

// Reads `dir`/hud.json and the fonts it names, reporting every problem with file and JSON path.
HudContent LoadHudContent(const std::string& dir, ContentErrors& errors);
// Reads `dir`/progress.json into hud.progress when there is one (LoadHudContent does).
void ReadProgressFile(const std::string& dir, HudContent& hud, ContentErrors& errors);
// The same from parsed JSON, with the fonts hud.json named.
void ParseProgressContent(const nlohmann::json& json, const std::string& shownName, HudContent& hud,
                          ContentErrors& errors);
// The same from parsed JSON; fonts are read relative to `dir`.
HudContent ParseHudContent(const nlohmann::json& json, const std::string& dir,
                           const std::string& shownName, ContentErrors& errors);

}  // namespace tp
