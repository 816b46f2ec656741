#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "hud/DragTapGesture.h"

namespace tp {

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
class UiInput;

// The level map: the sequence's levels in chapters with the stars earned on each, opened from
// a button of the HUD. Every level up to the current one can be played again; "Continue" goes
// to the current level; the daily level and its streak are reached from it.
//
// The list scrolls by dragging anywhere over it; a press that never moves farther than
// `dragSlop` (canvas units) is a tap and plays the level under it. Its frames allocate nothing:
// every text has room for what it writes, made at Build.
class LevelMap : public Component {
public:
    struct Cell {
        RectTransform* rect = nullptr;
        Image* image = nullptr;
        Text* number = nullptr;
        Text* stars = nullptr;
    };
    struct Chapter {
        Text* title = nullptr;
        Text* total = nullptr;
        int first = 0;  // index of its first level
        int count = 0;
    };

    Button* openButton = nullptr;
    GameObject* panel = nullptr;  // the whole map, hidden while closed
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;  // moved by the scroll
    Canvas* canvas = nullptr;
    UiInput* input = nullptr;
    Text* totalText = nullptr;   // all the stars earned, "12 / 60"
    Text* streakText = nullptr;  // the daily streak
    Button* continueButton = nullptr;
    Button* dailyButton = nullptr;
    std::vector<Cell> cells;  // one per level of the sequence, in order
    std::vector<Chapter> chapters;
    float contentHeight = 0.0f;  // canvas units

    std::string starGlyph;       // one star
    std::string emptyStarGlyph;  // a star not earned
    std::string totalFormat;     // stars earned "{0}" of "{1}"
    std::string streakFormat;    // days won in a row "{0}"
    glm::vec4 reachedColor{1.0f};
    glm::vec4 currentColor{1.0f};
    glm::vec4 lockedColor{1.0f, 1.0f, 1.0f, 0.2f};
    float dragSlop = 24.0f;

    // What the map shows and does; set by the game.
    std::function<int(int index)> starsOf;  // stars kept for levels[index]
    std::function<int()> currentLevel;      // the sequence's current index (may be past the end)
    std::function<int()> streak;            // consecutive days won, up to today
    std::function<void(int index)> onPlayLevel;
    std::function<void()> onContinue;
    std::function<void()> onDaily;

    // Room for the texts; once, after the cells are made.
    void Init();
    void Open();
    void Close();
    [[nodiscard]] bool isOpen() const;
    // Rewrites every text from starsOf, currentLevel and streak.
    void Refresh();
    // The list's scroll, canvas units from the top (0 .. MaxScroll()).
    void ScrollTo(float scroll);
    [[nodiscard]] float scroll() const { return scroll_; }
    [[nodiscard]] float MaxScroll() const;
    // The level whose cell is under a screen point, -1: none.
    [[nodiscard]] int CellAt(glm::vec2 screen) const;
    // The levels that can be played: up to the current one, at most the last.
    [[nodiscard]] int LastReached() const;

protected:
    void Update() override;

private:
    void ScrollToShow(int index);
    DragTapGesture gesture_;
    float scroll_ = 0.0f;
    float scrollAtDown_ = 0.0f;
};

}  // namespace tp
