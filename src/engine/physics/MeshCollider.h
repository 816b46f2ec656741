#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/physics/Ray.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/scene/Component.h"

namespace tp {

class Physics;

// Makes a mesh, given in its object's local space, a target for ray casts. It can be hit as
// soon as it is enabled on an object active in the hierarchy (from its OnEnable on, so at once
// after AddComponent outside a load scope), on the object's current layer, until it is
// disabled, deactivated or destroyed.
//
// World triangles are cached and rebuilt when the object's placement (its own or any
// ancestor's), the mesh record or the mesh's version changes; a shared mesh edited in place
// must bump its version to be seen.
class MeshCollider : public Component {
public:
    // Without a mesh, it shares the mesh of its object's MeshFilter when it wakes (if any).
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}
    ~MeshCollider() override;

    void SetMesh(std::shared_ptr<const Mesh> mesh);
    [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }

    // Casts against this collider alone, whatever its layer and activity; hits up to
    // `maxDistance` world units count. On a miss `hit` is reset and false returned.
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity());

    // World box of the triangles at the current placement (empty without triangles).
    [[nodiscard]] const Bounds& bounds() const;
    // Whether the triangles are searched through a tree rather than one by one.
    [[nodiscard]] bool usesTree() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;

    // Local placement of one transform on the way to the root.
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // Hierarchies up to this deep are watched through their local placements; deeper ones
    // through the world matrix.
    static constexpr int kWatchedDepth = 8;

    // Rebuilds the world triangles when the placement or the mesh changed.
    void Refresh() const;
    [[nodiscard]] bool PlacementUnchanged() const;
    void RememberPlacement() const;
    void Unregister();

    std::shared_ptr<const Mesh> mesh_;
    Physics* physics_ = nullptr;  // set while registered
    std::uint64_t order_ = 0;     // registration order in its Physics, given once; 0 before

    mutable bool baked_ = false;
    mutable glm::mat4 bakedMatrix_{1.0f};
    // The world matrix is a function of the local placements from the object to the root, and
    // comparing those is much cheaper than composing the matrix on every cast.
    mutable std::array<Placement, kWatchedDepth> bakedPlacement_{};
    mutable int bakedDepth_ = 0;  // entries of bakedPlacement_ in use; 0: compare the matrix
    mutable const Mesh* bakedMesh_ = nullptr;
    mutable std::uint64_t bakedVersion_ = 0;
    mutable std::vector<Triangle> worldTriangles_;  // scratch, kept for its capacity
    mutable TriangleBvh tree_;
};

}  // namespace tp
