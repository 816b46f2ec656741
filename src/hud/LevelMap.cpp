/*
 * Shows the level list, scrolls it and turns a tap into a level start. Open rewrites the texts and
 * colours before the panel appears, then scrolls to the last reached cell; from there Update feeds
 * the pointer to one gesture that ends as a drag or a tap. The gesture works in canvas units,
 * screen pixels divided by the canvas scale, while hit tests use screen pixels. Init needs the
 * glyphs and buttons already set, as it sizes the texts from them and adds the listeners.
 */
#include "hud/LevelMap.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

namespace tp {

namespace {
constexpr std::size_t kTextRoom = 48;

// `pattern` with "{0}" and "{1}" replaced by the numbers, into `out` (whose room is kept).
void WriteCounts(std::string& out, const std::string& pattern, int first, int second) {
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The i + 2 bound keeps the look-ahead inside the pattern, and other braces are copied as
        // they stand. "{0} of {1}" with 7 and 30 gives "7 of 30".
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            char digits[16];
            const auto r = std::to_chars(digits, digits + sizeof(digits),
                                         pattern[i + 1] == '0' ? first : second);
            out.append(digits, r.ptr);
            i += 2;
        } else {
            out += pattern[i];
        }
    }
}
}  // namespace

void LevelMap::Init() {
    for (Cell& c : cells) {
        // A cell writes three glyphs, so three times the longer one, in bytes, fits any mix.
        c.stars->text.reserve(3 * std::max(starGlyph.size(), emptyStarGlyph.size()) + 1);
        c.stars->ReserveLayout();
    }
    for (Chapter& ch : chapters) {
        ch.total->text.reserve(kTextRoom);
        ch.total->ReserveLayout();
    }
    for (Text* t : {totalText, streakText}) {
        if (!t) continue;
        t->text.reserve(kTextRoom);
        t->ReserveLayout();
    }
    gesture_.SetSlop(dragSlop);
    if (openButton) openButton->onClick.AddListener([this] { Open(); });
    if (continueButton)
        continueButton->onClick.AddListener([this] {
            Close();
            if (onContinue) onContinue();
        });
    if (dailyButton)
        dailyButton->onClick.AddListener([this] {
            Close();
            if (onDaily) onDaily();
        });
    if (panel) panel->SetActive(false);
}

bool LevelMap::isOpen() const {
    return panel && panel->activeSelf();
}

void LevelMap::Open() {
    if (!panel) return;
    Refresh();
    panel->SetActive(true);
    gesture_.Cancel();
    ScrollToShow(LastReached());
}

void LevelMap::Close() {
    gesture_.Cancel();
    if (panel) panel->SetActive(false);
}

int LevelMap::LastReached() const {
    const int current = currentLevel ? currentLevel() : 0;
    // With 20 cells, a current index of 20 becomes 19. The inner max keeps the upper bound at 0
    // for an empty list, since clamp needs low <= high.
    return std::clamp(current, 0, std::max(static_cast<int>(cells.size()) - 1, 0));
}

void LevelMap::Refresh() {
    const int reached = LastReached();
    // Left unclamped, unlike reached: past the end it matches no cell, so all of them take the
    // reached colour.
    const int current = currentLevel ? currentLevel() : 0;
    int all = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int index = static_cast<int>(i);
        // Levels beyond the reached one count as 0 without asking starsOf.
        const int stars = index <= reached && starsOf ? std::clamp(starsOf(index), 0, 3) : 0;
        all += stars;
        Cell& c = cells[i];
        c.image->color = index == current   ? currentColor
                         : index <= reached ? reachedColor
                                            : lockedColor;
        c.stars->text.clear();
        if (index <= reached)
            for (int s = 0; s < 3; ++s) c.stars->text += s < stars ? starGlyph : emptyStarGlyph;
    }
    for (Chapter& ch : chapters) {
        int sum = 0;
        for (int i = ch.first; i < ch.first + ch.count; ++i)
            if (i <= reached && starsOf) sum += std::clamp(starsOf(i), 0, 3);
        // Each level is worth three stars, so 14 earned in a chapter of 10 levels is written as 14
        // and 30.
        WriteCounts(ch.total->text, totalFormat, sum, 3 * ch.count);
    }
    if (totalText) {
        WriteCounts(totalText->text, totalFormat, all, 3 * static_cast<int>(cells.size()));
    }
    if (streakText) {
        WriteCounts(streakText->text, streakFormat, streak ? streak() : 0, 0);
    }
}

float LevelMap::MaxScroll() const {
    if (!viewport) return 0.0f;
    // Pixels become canvas units here: 1500 px at scale 3 shows 500 units, so a 1200-unit list
    // scrolls by at most 700.
    const float shown = viewport->ScreenRect().size.y / (canvas ? canvas->ScaleFactor() : 1.0f);
    return std::max(0.0f, contentHeight - shown);
}

void LevelMap::ScrollTo(float scroll) {
    scroll_ = std::clamp(scroll, 0.0f, MaxScroll());
    if (content) content->anchoredPosition.y = scroll_;
}

void LevelMap::ScrollToShow(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) {
        ScrollTo(0.0f);
        return;
    }
    // The cell's distance from the top of the list, with the viewport's middle on it.
    const float y = -cells[static_cast<std::size_t>(index)].rect->anchoredPosition.y;
    const float shown =
        viewport ? viewport->ScreenRect().size.y / (canvas ? canvas->ScaleFactor() : 1.0f) : 0.0f;
    // Half the visible height centres the cell: y 900 with 500 shown asks for 650. ScrollTo clamps
    // this for cells near either end.
    ScrollTo(y - 0.5f * shown);
}

int LevelMap::CellAt(glm::vec2 screen) const {
    // Cells scrolled out of view still have rectangles, so points outside the viewport are refused
    // first.
    if (!viewport || !viewport->ScreenRect().Contains(screen)) return -1;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].rect->ScreenRect().Contains(screen)) return static_cast<int>(i);
    return -1;
}

void LevelMap::Update() {
    if (!isOpen()) return;
    const Input& in = engine().input();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (in.GetPrimaryDown()) {
        const glm::vec2 p = in.pointerPosition();
        // A press on one of the map's buttons is the button's.
        const bool onButton = input && input->HitTest(p).button != nullptr;
        if (!onButton && viewport && viewport->ScreenRect().Contains(p)) {
            gesture_.Down(p / scale);
            scrollAtDown_ = scroll_;
        }
    }
    if (!gesture_.active()) return;
    gesture_.Move(in.pointerPosition() / scale);
    // The offset is added to the scroll stored at the press; adding it to scroll_ would count the
    // same movement again every frame.
    if (gesture_.dragging()) ScrollTo(scrollAtDown_ + gesture_.offset().y);
    if (!in.GetPrimaryUp()) return;
    const glm::vec2 start = gesture_.start() * scale;
    if (gesture_.Up(in.pointerPosition() / scale) != DragTapGesture::End::Tap) return;
    // The press point decides the cell, so a small slide before release can't pick its neighbour.
    const int index = CellAt(start);
    // A tap on a locked level or between cells leaves the map open.
    if (index < 0 || index > LastReached()) return;
    Close();
    if (onPlayLevel) onPlayLevel(index);
}

}  // namespace tp
