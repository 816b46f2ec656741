#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "shared/ColorMaps.h"

namespace tp {

class Animator;
class Image;
class ProgressSlider;
class ResultWording;
class StarsRow;
class Transform;

// A result panel: backdrop fade, a body that grows into view, the final bars with counting
// percentages and a continue control that pops in. The win and the loss panel are two of these
// with different content.
//
// From OnWin: 0 s fade and growth start; 0.3 s body full size, "Appear" plays, bars start;
// 0.7 s bars full, continue control starts to grow; 1.0 s continue control full size; 1.3 s
// percentages final.
class WinPanel : public Component {
public:
    Image* Fader = nullptr;                       // backdrop; only its colour's alpha changes
    Transform* winPanel = nullptr;                // the body: hidden at scale 0 while idle
    ProgressSlider* winProgressSlider = nullptr;  // the result bars, each with a percentage
    Transform* nextButton = nullptr;              // the continue control
    Animator* anim = nullptr;                     // plays "Appear" when the bars start
    ResultWording* words = nullptr;               // may be null: the title stays as authored
    StarsRow* stars = nullptr;  // the match's stars, entering with the bars; may be none

    void Init();
    void InitonLevel(const ColorDataMap& playerProgress);
    // Idle: its own animations stopped, body hidden at scale 0, backdrop transparent and taking
    // no presses, bars animating to empty.
    void Reset();
    // Shows the panel with the final result (on either instance, the loss panel too).
    void OnWin(const ColorResultMap& playersProgress);

private:
    void CalculateSliders(const ColorResultMap& playersProgress);

    // Left running, these would finish a panel that a level start or a replay has hidden.
    TweenHandle fade_;
    TweenHandle grow_;
    TweenHandle nextDelay_;
    TweenHandle nextGrow_;
    ColorResultMap result_;  // what the bars show once the body has grown
};

}  // namespace tp
