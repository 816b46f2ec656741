#pragma once

#include "hud/TouchIndicator.h"

namespace tp {

// Marks a spot the player must touch on a tutorial level; pulses on a miss.
class TutorialTouchIndicator : public TouchIndicator {
public:
    void Activate(const TouchIndicatorInfo& info) override;
    // The pulse, while shown: jumps to scale 1.3 and eases back to 1 over 0.4 s.
    void Refresh() override;
    void Disactivate() override;
};

}  // namespace tp
