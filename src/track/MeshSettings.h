#pragma once

namespace tp {

// Trail mesh settings shared by every track and every trail extrusion.
struct MeshSettings {
    int resolution = 0;   // sampling resolution of the extrusion along the track, 1..100
    float ScaleX = 0.0f;  // trail width relative to the cross-section shape
};

}  // namespace tp
