#pragma once

#include "track/MeshSettings.h"

namespace tp {

class MeshOutput;
class ShapeExtrusion;
class VolumeMesh;

// One trail extrusion of a track: three pooled generator modules wired behind the track's path
// and shape inputs.
struct GeneratorMeshData {
    GeneratorMeshData(ShapeExtrusion* ext, VolumeMesh* volume, MeshOutput* output,
                      const MeshSettings& settings);
    // A record kept for a later extrusion, which is assigned over it.
    GeneratorMeshData() = default;

    // Applies the settings and switches the output's shadows off.
    void SetSettings(const MeshSettings& settings);
    // Free again, with an empty trail.
    void Reset();

    ShapeExtrusion* extrusion = nullptr;
    VolumeMesh* volumMesh = nullptr;
    MeshOutput* createMesh = nullptr;
    bool isUsed = false;  // a moving pair owns this extrusion
};

}  // namespace tp
