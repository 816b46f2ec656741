#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace tp {

// Marks a mesh's surface as paintable by the surface-painting facility. Nothing in the game
// paints yet; the authoring tools add and remove these so scenes can be painted later.
class PaintableComponent : public Component {
public:
    enum class Activation {
        OnAwake,     // paint textures are prepared when the object is created
        OnFirstUse,  // prepared only when the surface is first painted
    };
    Activation activation = Activation::OnAwake;
};

// Replaces the renderer's material at `materialIndex` by a copy of its own, so painting one
// object never changes another that shares the material.
class MaterialCloner : public Component {
public:
    int materialIndex = 0;
};

// A paint texture bound to a material slot.
class PaintableTexture : public Component {
public:
    PaintableTexture() = default;
    PaintableTexture(int index, std::string_view slot) : materialIndex(index), slotName(slot) {}
    int materialIndex = 0;
    std::string slotName = "_MainTex";
};

}  // namespace tp
