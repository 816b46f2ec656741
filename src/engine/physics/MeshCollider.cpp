/*
 * Keeps a mesh's triangles in world space inside a search tree and casts rays against them.
 * Enabling and disabling the component joins it to and removes it from the engine's Physics.
 * Queries go through Refresh first, which compares the remembered mesh, version and placement with
 * the current ones and rebuilds only on a difference. The cache is mutable, so even const queries
 * may write to the collider.
 */
#include "engine/physics/MeshCollider.h"

#include <cassert>
#include <cmath>

#include <glm/vec4.hpp>

#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace tp {

MeshCollider::~MeshCollider() {
    // Physics holds plain pointers, so a collider still registered must leave before its memory
    // goes.
    Unregister();
}

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    // A new mesh could sit at the old one's address with the same version, which the comparison in
    // Refresh would take for unchanged.
    baked_ = false;
}

void MeshCollider::Awake() {
    // A mesh set before waking takes precedence over the filter's.
    if (mesh_) return;
    if (const MeshFilter* filter = gameObject().GetComponent<MeshFilter>()) SetMesh(filter->mesh);
}

void MeshCollider::OnEnable() {
    physics_ = &engine().physics();
    physics_->Add(*this);
}

void MeshCollider::OnDisable() {
    Unregister();
}

void MeshCollider::Unregister() {
    // A null pointer means not registered, so OnDisable followed by the destructor removes the
    // collider once.
    if (!physics_) return;
    physics_->Remove(*this);
    physics_ = nullptr;
}

bool MeshCollider::PlacementUnchanged() const {
    if (bakedDepth_ == 0) return transform().localToWorldMatrix() == bakedMatrix_;
    int depth = 0;
    for (const Transform* t = &transform(); t; t = t->parent(), ++depth) {
        // The chain to the root has grown since the bake. Leaving here also keeps the index within
        // the entries in use.
        if (depth == bakedDepth_) return false;
        const Placement& p = bakedPlacement_[depth];
        if (t->localPosition != p.position || t->localRotation != p.rotation ||
            t->localScale != p.scale)
            return false;
    }
    // A shorter chain ends the loop early: baked with 3 transforms and now 2 deep, it compares 2
    // with 3 and reports a change.
    return depth == bakedDepth_;
}

void MeshCollider::RememberPlacement() const {
    int depth = 0;
    for (const Transform* t = &transform(); t; t = t->parent(), ++depth) {
        // Reached only when a ninth transform exists; a chain of exactly 8 still fits. Depth 0
        // then makes PlacementUnchanged compare matrices.
        if (depth == kWatchedDepth) {
            bakedDepth_ = 0;
            return;
        }
        bakedPlacement_[depth] = {t->localPosition, t->localRotation, t->localScale};
    }
    bakedDepth_ = depth;
}

void MeshCollider::Refresh() const {
    const Mesh* mesh = mesh_.get();
    if (baked_ && mesh == bakedMesh_ && (!mesh || mesh->version == bakedVersion_) &&
        PlacementUnchanged())
        return;
    const glm::mat4 matrix = transform().localToWorldMatrix();

    worldTriangles_.clear();
    if (mesh) {
        const std::size_t count = mesh->triangleCount();
        worldTriangles_.resize(count);
        auto world = [&](std::uint32_t index) {
            assert(index < mesh->positions.size() && "mesh index past the end of its positions");
            return glm::vec3(matrix * glm::vec4(mesh->positions[index], 1.0f));
        };
        for (std::size_t i = 0; i < count; ++i) {
            Triangle& t = worldTriangles_[i];
            t.a = world(mesh->indices[3 * i]);
            t.b = world(mesh->indices[3 * i + 1]);
            t.c = world(mesh->indices[3 * i + 2]);
            // One NaN or infinite coordinate makes the whole sum non-finite, so a single test
            // covers all nine.
            assert(std::isfinite(t.a.x + t.a.y + t.a.z + t.b.x + t.b.y + t.b.z + t.c.x + t.c.y +
                                 t.c.z) &&
                   "mesh collider with a non-finite vertex or placement");
        }
    }
    // Built even when the list is empty, so that triangles of a mesh since removed cannot be hit.
    tree_.Build(worldTriangles_);

    baked_ = true;
    bakedMatrix_ = matrix;
    RememberPlacement();
    bakedMesh_ = mesh;
    bakedVersion_ = mesh ? mesh->version : 0;
}

const Bounds& MeshCollider::bounds() const {
    Refresh();
    return tree_.bounds();
}

bool MeshCollider::usesTree() const {
    Refresh();
    return tree_.nodeCount() > 1;
}

bool MeshCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    hit = RaycastHit{};
    const RayQuery query(ray.origin, ray.direction);
    // Negated so that a NaN distance is refused along with negative ones.
    if (!query.valid() || !(maxDistance >= 0.0f)) return false;
    Refresh();
    // The tree keeps hits strictly nearer than its limit; one step past maxDistance admits a
    // hit exactly at it.
    double distance =
        std::nextafter(static_cast<double>(maxDistance), std::numeric_limits<double>::infinity());
    std::uint32_t triangle = 0;
    if (!tree_.Raycast(query, distance, triangle)) return false;
    Physics::FillHit(query, *this, distance, triangle, hit);
    return true;
}

}  // namespace tp
