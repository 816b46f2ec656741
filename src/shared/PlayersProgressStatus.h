#pragma once

namespace tp {

// Final result of one colour. Created with the bar fill first, declared in the other order.
struct PlayersProgressStatus {
    PlayersProgressStatus() = default;
    PlayersProgressStatus(float slider, float percent)
        : percentCompleteValue(percent), sliderValue(slider) {}

    float percentCompleteValue = 0.0f;  // the colour's share, percent 0..100
    float sliderValue = 0.0f;           // bar fill 0..1 relative to the leader; 1 for the winner
};

}  // namespace tp
