/*
 * Builds the HUD off to the side for each browser shape, turns its parts on and measures the
 * laid-out controls and texts. One check reports controls that overlap on the same layer; the
 * other reports controls and texts below the minimum sizes, in CSS pixels. Both walk the transform
 * tree from the root and name widgets by their path in it, which is also how repeats across shapes
 * are recognised. A third function measures a HUD that already exists, as it currently stands, and
 * applies no limits.
 */
#include "hud/HudTouchSizes.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <glm/geometric.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/DebugLevelPanel.h"
#include "hud/HudBuilder.h"
#include "hud/LevelMap.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"

namespace tp {

namespace {

// Climbs to the root first and appends names on the way back, so the root's own name leads the
// path.
std::string PathOf(const Transform& t) {
    const std::string& name = t.gameObject().name();
    return t.parent() != nullptr ? PathOf(*t.parent()) + "/" + name : name;
}

// Shows everything below `t` at full size, as each part looks when it is up.
void ShowAll(Transform& t) {
    t.gameObject().SetActive(true);
    // A part waiting to pop up may be scaled to zero and would measure as nothing. If either axis
    // is zero, the whole scale is reset to 1; other scales stay as built.
    if (t.localScale.x == 0.0f || t.localScale.y == 0.0f) t.localScale = glm::vec3(1.0f);
    for (std::size_t i = 0; i < t.childCount(); ++i) ShowAll(*t.GetChild(i));
}

std::string ShapeText(const BrowserShape& s) {
    char buffer[48];
    // Gives the CSS size and the pixel ratio, such as 390x844@3; %g drops needless zeros from the
    // ratio.
    std::snprintf(buffer, sizeof buffer, "%dx%d@%g", s.width, s.height,
                  static_cast<double>(s.pixelRatio));
    return buffer;
}

std::string Px(float v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return buffer;
}

// Sizes are measured through float transforms: a hair below the limit is the limit.
constexpr float kSlack = 0.01f;

// Screen pixels per local unit of a rectangle's plane, upwards.
float PixelsPerUnit(const RectTransform& rect) {
    // Subtracting the two mapped points cancels the position, and taking the length makes rotation
    // irrelevant. If one local unit spans 2 screen pixels, a font size of 20 measures 40 pixels.
    return glm::length(rect.LocalToScreen(glm::vec2(0.0f, 1.0f)) -
                       rect.LocalToScreen(glm::vec2(0.0f)));
}

// The worst finding so far for one widget; the message belongs to the measure and is replaced
// together with it.
struct Smallest {
    float measure = 0.0f;  // the smaller side of a control, a text's em size
    std::string message;
};

// A part of the screen that covers what lies under it while it shows: a result panel, the open
// map or level picker. Null for the in-game screen.
const Transform* CoverOf(const Transform& t, const std::vector<const Transform*>& covers) {
    // The search starts at `t` itself, so a cover belongs to its own layer, and the nearest cover
    // wins when they are nested.
    for (const Transform* at = &t; at != nullptr; at = at->parent())
        if (std::find(covers.begin(), covers.end(), at) != covers.end()) return at;
    return nullptr;
}

// Overlapping by a positive area: controls that only touch leave each finger its own.
bool Overlap(const UiRect& a, const UiRect& b) {
    // Both axes must overlap by more than kSlack. If `a` ends at 100 and `b` starts at 99.995, the
    // test 99.995 < 99.99 fails and the two count as merely touching.
    return a.min.x < b.max().x - kSlack && b.min.x < a.max().x - kSlack &&
           a.min.y < b.max().y - kSlack && b.min.y < a.max().y - kSlack;
}

// The HUD as one shape shows it, every part shown at once (the level picker only when asked
// for), with one whole chapter on the map and its daily level: every control and text it has.
Hud BuildShownHud(Engine& engine, const HudContent& hud, bool levelPicker,
                  const BrowserShape& shape) {
    HudOptions options;
    options.levelPicker = levelPicker;
    options.decimalSeparator = ".";
    // A chapter size of zero or less still gives one level, so the map has a level control to
    // measure.
    options.mapLevels = std::max(hud.progress.map.chapterSize, 1);
    options.mapDaily = true;
    // Shapes are given in CSS pixels while the HUD is laid out in screen pixels: 390x844 at ratio
    // 3 becomes 1170x2532. Measurements are divided by the ratio again where a CSS limit applies.
    options.screenSize = glm::vec2(static_cast<float>(shape.width) * shape.pixelRatio,
                                   static_cast<float>(shape.height) * shape.pixelRatio);
    Hud built = BuildHud(engine, hud, options);
    const Transform* picker = built.levelPanel ? &built.levelPanel->transform() : nullptr;
    for (std::size_t i = 0; i < built.root->transform().childCount(); ++i) {
        Transform& part = *built.root->transform().GetChild(i);
        // A picker that was not asked for stays as BuildHud left it; the callers' walks have to
        // skip it too.
        if (!levelPicker && &part == picker) continue;
        ShowAll(part);
    }
    return built;
}

}  // namespace

std::vector<HudSizeWarning> HudOverlapWarnings(const HudContent& hud, bool levelPicker,
                                               const std::vector<BrowserShape>& shapes) {
    std::vector<HudSizeWarning> out;
    // Pairs already reported, kept across all shapes, so an overlap is named only for the first
    // shape that shows it.
    std::vector<std::pair<std::string, std::string>> named;
    for (const BrowserShape& shape : shapes) {
        // Each shape gets a fresh engine, so nothing carries over from the previous layout.
        // `built` is declared after it and is therefore destroyed before it.
        Engine engine;
        const Hud built = BuildShownHud(engine, hud, levelPicker, shape);
        const Transform* picker = built.levelPanel ? &built.levelPanel->transform() : nullptr;
        std::vector<const Transform*> covers;
        covers.push_back(&built.uiManager->winPanel->transform());
        covers.push_back(&built.uiManager->LosePanel->transform());
        for (const Transform* menu : {built.levelMap ? &built.levelMap->transform()
                                                     : static_cast<const Transform*>(nullptr),
                                      picker}) {
            // Only the menu's direct children called "Panel" count as covers, not the menu itself.
            // A button beside the panel, such as one that opens it, is thus compared with the
            // in-game controls. Renaming that object would put the menu's contents on the in-game
            // layer.
            for (std::size_t i = 0; menu != nullptr && i < menu->childCount(); ++i)
                if (menu->GetChild(i)->gameObject().name() == "Panel")
                    covers.push_back(menu->GetChild(i));
        }
        struct Shown {
            std::string path;
            const Transform* cover;
            UiRect rect;
        };
        std::vector<Shown> controls;
        // The lambda receives itself as `self` because it cannot refer to its own name while
        // recursing.
        const auto visit = [&](auto&& self, const Transform& t) -> void {
            if (!levelPicker && &t == picker) return;
            const auto* rect = t.gameObject().GetComponent<RectTransform>();
            if (rect != nullptr && t.gameObject().GetComponent<Button>() != nullptr)
                controls.push_back({PathOf(t), CoverOf(t, covers), rect->ScreenRect()});
            for (std::size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
        };
        visit(visit, built.root->transform());
        for (std::size_t a = 0; a < controls.size(); ++a)
            for (std::size_t b = a + 1; b < controls.size(); ++b) {
                // Controls on different covers are not compared, as one layer hides the other. Two
                // null covers are equal, so in-game controls are compared with each other.
                if (controls[a].cover != controls[b].cover) continue;
                if (!Overlap(controls[a].rect, controls[b].rect)) continue;
                // The walk visits widgets in tree order, so the same two controls form the pair in
                // the same order on each shape and the lookup finds it.
                const std::pair<std::string, std::string> pair{controls[a].path, controls[b].path};
                if (std::find(named.begin(), named.end(), pair) != named.end()) continue;
                named.push_back(pair);
                out.push_back(
                    {pair.first, "overlapping " + pair.second + " on " + ShapeText(shape)});
            }
    }
    return out;
}

std::vector<HudSizeWarning> HudSizeWarnings(const HudContent& hud, bool levelPicker,
                                            const std::vector<BrowserShape>& shapes) {
    // In the HUD's own order of widgets, each at its smallest over the shapes.
    std::vector<std::string> order;
    // Sorted by path, which is why `order` separately remembers when each widget was first noted.
    std::map<std::string, Smallest> worst;
    const auto note = [&](const std::string& widget, float measure, std::string message) {
        const auto it = worst.find(widget);
        if (it == worst.end()) {
            worst.emplace(widget, Smallest{measure, std::move(message)});
            order.push_back(widget);
        } else if (measure < it->second.measure - kSlack) {
            it->second = Smallest{measure, std::move(message)};
        }
    };
    for (const BrowserShape& shape : shapes) {
        Engine engine;
        const Hud built = BuildShownHud(engine, hud, levelPicker, shape);
        const std::string where = " on " + ShapeText(shape);
        const auto visit = [&](auto&& self, Transform& t) -> void {
            if (!levelPicker && &t == &built.levelPanel->transform()) return;
            const auto* rect = t.gameObject().GetComponent<RectTransform>();
            if (rect != nullptr && t.gameObject().GetComponent<Button>() != nullptr) {
                // Back from screen to CSS pixels: a side of 120 at ratio 3 is 40 CSS pixels. The
                // shorter side decides, so a wide but flat button is still reported.
                const glm::vec2 css = rect->ScreenRect().size / shape.pixelRatio;
                if (std::min(css.x, css.y) < kMinControlCssPx - kSlack)
                    note(PathOf(t), std::min(css.x, css.y),
                         "a control of " + Px(css.x) + "x" + Px(css.y) + " CSS px" + where +
                             ", below 44x44");
            }
            const auto* text = t.gameObject().GetComponent<Text>();
            if (rect != nullptr && text != nullptr && text->font != nullptr) {
                // The em size comes from the font size and the plane's scale, not from the text's
                // rectangle, which may be larger or smaller than the glyphs.
                const float css = text->fontSize * PixelsPerUnit(*rect) / shape.pixelRatio;
                if (css < kMinTextCssPx - kSlack)
                    note(PathOf(t), css, "a text of " + Px(css) + " CSS px" + where + ", below 14");
            }
            for (std::size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
        };
        visit(visit, built.root->transform());
    }
    std::vector<HudSizeWarning> out;
    out.reserve(order.size());
    // Each name in `order` was added together with its entry in `worst`, so the lookup finds an
    // existing message.
    for (const std::string& widget : order) out.push_back({widget, worst[widget].message});
    return out;
}

std::vector<HudShownSize> ShownHudSizes(const Transform& root) {
    std::vector<HudShownSize> out;
    const auto visit = [&](auto&& self, const Transform& t) -> void {
        // Leaving here skips the whole subtree, since nothing below an inactive object can be
        // active in the hierarchy.
        if (!t.gameObject().activeInHierarchy()) return;
        if (const auto* rect = t.gameObject().GetComponent<RectTransform>()) {
            // Something shrunk to nothing (a notice before it pops up) is not shown.
            const glm::vec2 size = rect->ScreenRect().size;
            // Sizes are reported in screen pixels, not divided by any pixel ratio; turning them
            // into CSS pixels is left to the caller.
            if (t.gameObject().GetComponent<Button>() != nullptr && size.x > 0.0f && size.y > 0.0f)
                out.push_back({PathOf(t), true, size});
            const auto* text = t.gameObject().GetComponent<Text>();
            const float em = text != nullptr ? text->fontSize * PixelsPerUnit(*rect) : 0.0f;
            // An empty text or one without a font draws nothing and is left out. A text has one
            // measure, so its em size fills both components, and an object with both a Button and
            // a Text can yield two entries.
            if (text != nullptr && text->font != nullptr && !text->text.empty() && em > 0.0f)
                out.push_back({PathOf(t), false, glm::vec2(em)});
        }
        for (std::size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
    };
    visit(visit, root);
    return out;
}

}  // namespace tp
