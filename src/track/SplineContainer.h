#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "track/GeneratorMeshData.h"
#include "track/MeshSettings.h"
#include "track/ModulesFromPoolActions.h"

namespace tp {

class MeshGenerator;
class PaintableComponent;
class PathInput;
class ShapeInput;
class Spline;
class Transform;

// One track of a level: its spline, the surface meshes that show it and take touches, and the
// mesh generator that turns the spline into trails.
class SplineContainer : public Component {
public:
    // Trail extrusions a track prepares at Init, each taking one module of each module pool.
    static constexpr int kPreparedTrails = 4;

    std::vector<Transform*> meshes;  // a touch ray hitting one of these hits this track
    Spline* spline = nullptr;
    PathInput* path = nullptr;
    ShapeInput* shape = nullptr;
    MeshGenerator* generator = nullptr;
    std::vector<std::unique_ptr<GeneratorMeshData>> extrusions;  // empty in the template
    PaintableComponent* paintable = nullptr;

    void Init(const MeshSettings& settings, const ModulesFromPoolActions& GetVolumeMesh);
    // Finds spline, path, shape and generator below this track.
    void GetData();
    void Reset();
    [[nodiscard]] bool CheckBySpline(const Spline* other) const;
    [[nodiscard]] bool CheckCastOnMesh(const Transform* hit) const;

    GeneratorMeshData* BuildExtrusion(const ModulesFromPoolActions& getters);
    void AutoGenerateExtructions();
    // The first free extrusion, or a new one; marked in use.
    GeneratorMeshData* GetExtructions();
    // Room for `more` extrusions beyond the present ones (their list entries, links and
    // modules), so that building them during a match allocates nothing; their records come
    // from `spareRecords` while it holds any.
    void ReserveTrails(std::size_t more);
    std::vector<std::unique_ptr<GeneratorMeshData>>* spareRecords = nullptr;

    // Authoring: makes the surface meshes paintable, and removes that again.
    void GeneratePaintable();
    void DeGeneratePaintable();

private:
    MeshSettings meshSettings_;
    ModulesFromPoolActions GetVolumeMesh_;
};

}  // namespace tp
