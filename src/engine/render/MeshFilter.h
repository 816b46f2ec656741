#pragma once

#include <memory>

#include "engine/geometry/Mesh.h"
#include "engine/scene/Component.h"

namespace tp {

// Holds the mesh its object shows. The mesh is shared: a generator rebuilds it in place (bumping
// its version) and the renderer and a MeshCollider on the same object read the same record.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> shared) : mesh(std::move(shared)) {}

    // The mesh, made empty on first use when none was set, for code that fills it.
    Mesh& EnsureMesh();

    std::shared_ptr<Mesh> mesh;  // local space of this object; may be null (nothing drawn)
};

}  // namespace tp
