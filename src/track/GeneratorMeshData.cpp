/*
 * Ties three generator modules into one trail extrusion, passes the mesh settings on and empties
 * the trail for reuse.
 */
#include "track/GeneratorMeshData.h"

#include "engine/spline/MeshOutput.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/VolumeMesh.h"

namespace tp {

GeneratorMeshData::GeneratorMeshData(ShapeExtrusion* ext, VolumeMesh* volume, MeshOutput* output,
                                     const MeshSettings& settings)
    : extrusion(ext), volumMesh(volume), createMesh(output), isUsed(false) {
    // The extrusion is used at once, so it must not be null; the output's shadows stay untouched
    // until SetSettings.
    extrusion->SetScaleX(settings.ScaleX);
    extrusion->SetResolution(settings.resolution);
}

void GeneratorMeshData::SetSettings(const MeshSettings& settings) {
    extrusion->SetScaleX(settings.ScaleX);
    extrusion->SetResolution(settings.resolution);
    createMesh->castShadows = false;
    createMesh->receiveShadows = false;
}

void GeneratorMeshData::Reset() {
    isUsed = false;
    // Range and length both go to zero; scale and resolution stay.
    extrusion->SetFromWrapped(0.0f);
    extrusion->SetTo(0.0f);
    extrusion->SetLength(0.0f);
}

}  // namespace tp
