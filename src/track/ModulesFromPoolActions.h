/*
 * Bundles three callables; a track keeps its own copy and calls each once per trail it builds, so
 * whatever they capture must outlive the last such request.
 */
#pragma once

#include <functional>

namespace tp {

class MeshOutput;
class ShapeExtrusion;
class VolumeMesh;

// The three getters into the module pools, handed to every track.
struct ModulesFromPoolActions {
    // Leaves all three getters empty; calling an empty std::function throws
    // std::bad_function_call.
    ModulesFromPoolActions() = default;
    ModulesFromPoolActions(std::function<VolumeMesh*()> volumeMesh,
                           std::function<ShapeExtrusion*()> extrusion,
                           std::function<MeshOutput*()> createMesh)
        : GetVolumeMesh(std::move(volumeMesh)),
          GetExtrusion(std::move(extrusion)),
          GetCreateMesh(std::move(createMesh)) {}

    std::function<VolumeMesh*()> GetVolumeMesh;
    std::function<ShapeExtrusion*()> GetExtrusion;
    std::function<MeshOutput*()> GetCreateMesh;
};

}  // namespace tp
