/*
 * Builds and hands out the trail meshes of one track. Each trail is a chain of extrusion, volume
 * and mesh output on the track's generator, fed by its path and cross-section. GetData has to find
 * those parts before Init, Reset or any building, which use them without a null check. Init
 * prepares a stock of trails, and GetExtructions takes from it and builds another when all are in
 * use.
 */
#include "track/SplineContainer.h"

#include <algorithm>

#include "engine/painting/PaintableComponent.h"
#include "engine/scene/Engine.h"
#include "engine/spline/MeshGenerator.h"
#include "engine/spline/MeshOutput.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/ShapeInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/VolumeMesh.h"
#include "track/ControlPoint.h"

namespace tp {

namespace {
constexpr float kRefreshSeconds = 0.05f;
}

void SplineContainer::Init(const MeshSettings& settings,
                           const ModulesFromPoolActions& GetVolumeMesh) {
    // The getters and settings are stored before AutoGenerateExtructions, which builds with both.
    // Trails that already exist get the new settings in the loop below.
    GetVolumeMesh_ = GetVolumeMesh;
    generator->SetEnabled(true);
    generator->refreshDelay = kRefreshSeconds;
    generator->autoRefresh = true;
    meshSettings_ = settings;
    for (auto& e : extrusions) e->SetSettings(meshSettings_);
    Reset();
    AutoGenerateExtructions();
}

void SplineContainer::GetData() {
    generator = gameObject().GetComponentInChildren<MeshGenerator>();
    path = gameObject().GetComponentInChildren<PathInput>();
    // The spline is searched for under the path's object, so without a path there is none.
    spline = path ? path->gameObject().GetComponentInChildren<Spline>() : nullptr;
    shape = gameObject().GetComponentInChildren<ShapeInput>();
}

void SplineContainer::Reset() {
    for (auto& e : extrusions) e->Reset();
    for (std::size_t i = 0; i < spline->pointCount(); ++i) ResetPoint(spline->point(i));
}

// Compares the owning objects rather than the components; a missing spline on either side is no
// match.
bool SplineContainer::CheckBySpline(const Spline* other) const {
    return other && spline && &other->gameObject() == &spline->gameObject();
}

bool SplineContainer::CheckCastOnMesh(const Transform* hit) const {
    return std::find(meshes.begin(), meshes.end(), hit) != meshes.end();
}

GeneratorMeshData* SplineContainer::BuildExtrusion(const ModulesFromPoolActions& getters) {
    ShapeExtrusion* extrusion = getters.GetExtrusion();
    generator->Attach(*extrusion);
    VolumeMesh* volume = getters.GetVolumeMesh();
    generator->Attach(*volume);
    MeshOutput* output = getters.GetCreateMesh();
    output->transform().localPosition = glm::vec3(0.0f);
    generator->Attach(*output);
    Link(*path->GetOutput("Path"), *extrusion->GetInput("Path"));
    Link(*shape->GetOutput("Shape"), *extrusion->GetInput("Cross"));
    Link(*extrusion->GetOutput("Volume"), *volume->GetInput("Volume"));
    Link(*volume->GetOutput("VMesh"), *output->GetInput("VMesh"));
    // A new trail starts with an empty range, so it covers none of the track until its user sets
    // one.
    extrusion->SetFromWrapped(0.0f);
    extrusion->SetTo(0.0f);
    extrusion->SetLength(0.0f);
    if (spareRecords && !spareRecords->empty()) {
        // release() comes before pop_back(), which would otherwise delete the record. The returned
        // raw pointer is owned by the caller, which puts it into extrusions.
        GeneratorMeshData* record = spareRecords->back().release();
        spareRecords->pop_back();
        *record = GeneratorMeshData(extrusion, volume, output, meshSettings_);
        return record;
    }
    return new GeneratorMeshData(extrusion, volume, output, meshSettings_);
}

void SplineContainer::ReserveTrails(std::size_t more) {
    extrusions.reserve(extrusions.size() + more);
    path->GetOutput("Path")->ReserveLinks(more);
    shape->GetOutput("Shape")->ReserveLinks(more);
    // A trail attaches three modules, so 4 more trails need room for 12.
    generator->ReserveModules(3 * more);
}

void SplineContainer::AutoGenerateExtructions() {
    for (int i = 0; i < kPreparedTrails; ++i)
        extrusions.emplace_back(BuildExtrusion(GetVolumeMesh_));
}

// The pointer stays valid when extrusions grows, as the list holds owning pointers and not the
// records themselves.
GeneratorMeshData* SplineContainer::GetExtructions() {
    for (auto& e : extrusions) {
        if (!e->isUsed) {
            e->isUsed = true;
            return e.get();
        }
    }
    extrusions.emplace_back(BuildExtrusion(GetVolumeMesh_));
    extrusions.back()->isUsed = true;
    return extrusions.back().get();
}

void SplineContainer::GeneratePaintable() {
    for (Transform* mesh : meshes) {
        GameObject& obj = mesh->gameObject();
        // With several meshes, this member ends up at the component of the last one.
        paintable = &obj.AddComponent<PaintableComponent>();
        paintable->activation = PaintableComponent::Activation::OnFirstUse;
        obj.AddComponent<MaterialCloner>().materialIndex = 0;
        obj.AddComponent<PaintableTexture>(0, "_MainTex");
    }
}

void SplineContainer::DeGeneratePaintable() {
    for (Transform* mesh : meshes) {
        GameObject& obj = mesh->gameObject();
        // Meshes that were never made paintable are passed over.
        if (!obj.GetComponent<PaintableComponent>()) continue;
        if (auto* c = obj.GetComponent<MaterialCloner>()) obj.RemoveComponent(*c);
        if (auto* t = obj.GetComponent<PaintableTexture>()) obj.RemoveComponent(*t);
        if (auto* p = obj.GetComponent<PaintableComponent>()) obj.RemoveComponent(*p);
    }
}

}  // namespace tp
