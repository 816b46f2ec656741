#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Ray.h"

namespace tp {

class MeshCollider;
class RayQuery;

// The ray-cast world of one engine: the colliders that can be hit now. Colliders join and
// leave it by themselves as they are enabled and disabled.
class Physics {
public:
    Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Nearest hit along the ray, of unlimited length, among colliders on the layers of
    // `layerMask` (bit i is layer i: -1 sees every layer, -5 every layer but 2). Triangles are
    // hit from both sides. When colliders are hit at exactly the same distance, the one that
    // first joined wins. On a miss `hit` is reset and false returned; a direction without length
    // hits nothing. The direction need not be unit length; distances are world units.
    bool Raycast(const Ray& ray, RaycastHit& hit, int layerMask) const;
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, int layerMask) const;

    // Builds the cached world triangles of every collider now (they are otherwise built by the
    // first cast that meets them), so that the casts of a match allocate nothing.
    void Prepare() const;

    // Colliders that can be hit now, whatever their layer.
    [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

private:
    friend class MeshCollider;

    void Add(MeshCollider& collider);
    void Remove(MeshCollider& collider);
    static void FillHit(const RayQuery& query, MeshCollider& collider, double distance,
                        std::uint32_t triangle, RaycastHit& hit);

    std::vector<MeshCollider*> colliders_;  // by the order in which each first joined
    std::uint64_t nextOrder_ = 1;
};

}  // namespace tp
