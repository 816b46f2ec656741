#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/scene/Material.h"
#include "engine/spline/GeneratorModule.h"

namespace tp {

// The visible end of a generator chain (input "VMesh"): the mesh its scene object shows, in
// that object's local space, as of the generator's last rebuild of it. The renderer draws
// MeshOutput components directly.
//
// When the object is placed as the world is (the usual case: a trail object at the origin of a
// generator at the world's origin) the output shows the linked volume mesh's data itself rather
// than a copy; otherwise it holds a copy moved into its own space. Either way, the mesh changes
// only when this module is rebuilt, attached or unlinked, and each of these moves version() on;
// use that, not mesh().version, to tell when to upload.
class MeshOutput : public GeneratorModule {
public:
    MeshOutput();

    bool castShadows = true;
    bool receiveShadows = true;

    [[nodiscard]] const Mesh& mesh() const { return *shown_; }
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // Material of the linked volume mesh, or none.
    [[nodiscard]] MaterialRef material() const;

protected:
    void Build() override;
    // A module lent to a new generator shows nothing until that generator rebuilds it.
    void OnAttached() override;
    // Shows nothing from then on, as what it showed may go with the source.
    void OnInputUnlinked(ModuleSlot& input) override;

private:
    void ShowNothing();

    ModuleSlot& meshIn_;
    Mesh own_;                   // the copy in our space, when one is needed
    const Mesh* shown_ = &own_;  // own_, or the source's mesh
    std::uint64_t version_ = 0;
    glm::mat4 builtWorldToLocal_{1.0f};
    bool ownHoldsLastRead_ = false;  // own_ is the last build's copy
};

}  // namespace tp
