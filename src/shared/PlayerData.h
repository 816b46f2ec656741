#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/Material.h"

namespace tp {

// The look of one colour: the value type of the controller's colour map.
struct PlayerData {
    MaterialRef mat;     // balls and trails of the colour
    MaterialRef DotMat;  // start markers of the colour
    glm::vec4 paintColor{
        0.0f};  // RGBA 0..1: start colour of the ball's particles, tint of HUD elements
};

}  // namespace tp
