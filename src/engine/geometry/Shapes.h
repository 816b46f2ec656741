#pragma once

#include "engine/geometry/Mesh.h"

namespace tp {

// Simple solid meshes, centred on the origin of their object.

// A UV sphere: (rings + 1) × (segments + 1) vertices, rings × segments × 6 indices.
Mesh MakeSphere(float radius, int rings = 12, int segments = 20);
// A flat ring facing the camera (−z): 2 × segments vertices, segments × 6 indices.
// innerRadius 0 gives a disc.
Mesh MakeRing(float outerRadius, float innerRadius, int segments = 32);
// An axis-aligned box of the given full size: 24 vertices, 36 indices.
Mesh MakeBox(glm::vec3 size);

}  // namespace tp
