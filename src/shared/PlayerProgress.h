#pragma once

#include "shared/PlayerColor.h"

namespace tp {

// Units one colour has counted in the current match.
struct PlayerProgress {
    PlayerProgress() = default;
    PlayerProgress(PlayerColor c, float p) : color(c), progress(p) {}

    PlayerColor color = PlayerColor::ORANGE;
    float progress = 0.0f;  // units: one per moving ball per frame
};

}  // namespace tp
