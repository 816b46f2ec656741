#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "platform/engine/Material.h"
#include "platform/geometry/Mesh.h"
#include "platform/spline/GeneratorModule.h"

namespace tp {

// The visible end of a generator chain (input "VMesh"): holds the mesh its scene object shows,
// in that object's local space, as of the generator's last rebuild of it. The renderer draws
// MeshOutput components directly.
class MeshOutput : public GeneratorModule {
public:
    MeshOutput();

    bool castShadows = true;
    bool receiveShadows = true;

    [[nodiscard]] const Mesh& mesh() const { return mesh_; }
    // Grows at every rebuild and whenever the mesh is cleared.
    [[nodiscard]] std::uint64_t version() const { return mesh_.version; }
    // Material of the linked volume mesh, or none.
    [[nodiscard]] MaterialRef material() const;

protected:
    void Build() override;
    void Reserve() override;
    // A module lent to a new generator shows nothing until that generator rebuilds it.
    void OnAttached() override;

private:
    ModuleSlot& meshIn_;
    Mesh mesh_;
    glm::mat4 builtWorldToLocal_{1.0f};
    bool holdsLastRead_ = false;  // mesh_ is what the last build made
};

}  // namespace tp
