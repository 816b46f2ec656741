#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "hud/HudContent.h"

namespace tp {

class Transform;

// A browser window the HUD has to work in: its size in CSS pixels and its device pixel ratio.
struct BrowserShape {
    int width = 0;
    int height = 0;
    float pixelRatio = 1.0f;
};

// The shapes the HUD is checked on: portrait phones and a tablet, smallest first, then a phone
// held sideways (the HUD in its column).
inline constexpr BrowserShape kBrowserShapes[] = {{360, 640, 2.0f},  {360, 800, 3.0f},
                                                  {390, 844, 3.0f},  {412, 915, 2.625f},
                                                  {820, 1180, 2.0f}, {844, 390, 3.0f}};

// What a finger and an eye need, in CSS pixels.
inline constexpr float kMinControlCssPx = 44.0f;
inline constexpr float kMinTextCssPx = 14.0f;

struct HudSizeWarning {
    std::string widget;   // the widget's place in the HUD, "Hud/LosePanel/Body/NextButton"
    std::string message;  // "a control of 30x21 CSS px on 360x640@2, below 44x44"
};

// Every HUD control smaller than 44 x 44 CSS px and every text whose em size is below 14 CSS px
// on any of `shapes`, each widget named once, at its smallest. Everything that can show is
// measured as it shows (result panels grown, notices and markers up, the level map open with a
// chapter and its daily level); the level picker only when `levelPicker` is on, as it is a
// designer's tool otherwise.
[[nodiscard]] std::vector<HudSizeWarning> HudSizeWarnings(
    const HudContent& hud, bool levelPicker,
    const std::vector<BrowserShape>& shapes = {std::begin(kBrowserShapes),
                                               std::end(kBrowserShapes)});

// Every two HUD controls that show at the same time and overlap on any of `shapes`, each pair
// named once, on the first shape where they meet: `widget` is one, the message names the other.
// Controls on the screen under a result panel or an open map are not compared with the
// panel's own.
[[nodiscard]] std::vector<HudSizeWarning> HudOverlapWarnings(
    const HudContent& hud, bool levelPicker,
    const std::vector<BrowserShape>& shapes = {std::begin(kBrowserShapes),
                                               std::end(kBrowserShapes)});

// A control or text of the HUD as it shows now, screen pixels: a control's size, a text's em.
struct HudShownSize {
    std::string widget;
    bool control = false;
    glm::vec2 size{0.0f};  // a text's em size in both
};

// Every control and every non-empty text below `root` that is active now.
[[nodiscard]] std::vector<HudShownSize> ShownHudSizes(const Transform& root);

}  // namespace tp
