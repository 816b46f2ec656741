#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

namespace tp {

// A surface look: a name and a colour; the renderer adds its shading from the same record.
struct Material {
    std::string name;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA, 0..1
    float ambient = 0.45f;  // share of the colour lit regardless of the light, 0..1
    float rim = 0.25f;      // strength of the soft rim light, 0..1
    bool unlit = false;     // draw the flat colour (HUD-like decorations)
};

using MaterialRef = std::shared_ptr<const Material>;

}  // namespace tp
