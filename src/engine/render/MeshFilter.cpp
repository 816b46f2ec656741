/*
 * Makes the mesh on first request; later calls return the same one until it is replaced.
 */
#include "engine/render/MeshFilter.h"

namespace tp {

Mesh& MeshFilter::EnsureMesh() {
    if (!mesh) mesh = std::make_shared<Mesh>();
    return *mesh;
}

}  // namespace tp
