#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Material.h"

namespace tp {

class MeshFilter;

// Draws the MeshFilter of its object with one material. Only data: the renderer reads it.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialRef look) : material(std::move(look)) {}

    // Whether a frame would draw it: enabled on an active object, with a material and a
    // non-empty mesh on the object's MeshFilter.
    [[nodiscard]] bool visible() const;
    // The object's MeshFilter, or nullptr.
    [[nodiscard]] MeshFilter* filter() const;

    MaterialRef material;  // null draws nothing
    bool castShadows = true;
    bool receiveShadows = true;
};

}  // namespace tp
