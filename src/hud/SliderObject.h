#pragma once

#include <array>
#include <cstddef>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class Image;
class RectTransform;
class Text;

// One horizontal progress bar: a fill growing from the left, a marker riding on the end of the
// fill and, on result bars, a percentage that counts up.
//
// Layout, once per bar (when it is created, or at its first use while it has never been
// active): W = the horizontal size delta of `slider`'s rectangle; point2 travels from x = −W/2
// at fill 0 to x = +W/2 at fill 1 at y = 0, so its anchor must sit at the horizontal centre of
// the bar. A later change of the bar's width is not followed.
class SliderObject : public Component {
public:
    Image* slider = nullptr;      // the bar; horizontal fill, fill amount 0..1
    Image* point = nullptr;       // marker tinted with the bar's colour; never moved
    Image* point2 = nullptr;      // marker on the end of the fill
    TweenHandle fillTween;        // the running fill animation, if any
    TweenHandle textFillText;     // the running percentage count-up, if any
    Text* procentText = nullptr;  // the percentage read-out; result bars need one
    // Written between the whole part and the tenth of the percentage; set when the HUD is built.
    std::string decimalSeparator = ".";
    // Optional backing behind procentText: InitOnLevel gives it backingLight or backingDark,
    // whichever reads better against the bar's colour (its own alpha is kept).
    Image* procentBacking = nullptr;
    glm::vec4 backingLight{1.0f};
    glm::vec4 backingDark{0.0f, 0.0f, 0.0f, 1.0f};

    // Stops its fill and count-up, shows the bar, tints it, empties it at once and puts point2
    // at the left end.
    void InitOnLevel(glm::vec4 color);
    // Live fill: eases from the current fill to `val` (0..1) over 0.2 s, linear, replacing the
    // previous animation.
    void SetFill(float val);
    // Final fill: to `val` over 0.4 s (circular ease-out), and the percentage counting from 0 to
    // `textVal` over 1.0 s (circular ease-out). A count-up still running is not stopped.
    void SetFillComplete(float val, float textVal);
    // Puts point2 at the end of the current fill.
    void MoveSecondPoint();

protected:
    void Awake() override { EnsureLayout(); }

private:
    void EnsureLayout();

    glm::vec3 startRect{0.0f};  // left end of the bar, point2's anchored coordinates
    glm::vec3 endRect{0.0f};    // right end
    glm::vec3 Lenght{0.0f};     // endRect − startRect
    bool laidOut_ = false;
    RectTransform* point2Rect_ = nullptr;
    // Counters of the count-ups; one lasts 1 s and a bar gets one per match result, so four
    // are never all in use.
    std::array<float, 4> countUps_{};
    std::size_t nextCountUp_ = 0;
};

}  // namespace tp
