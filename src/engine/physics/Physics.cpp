/*
 * Holds the list of enabled colliders and finds the nearest one a ray meets. MeshCollider calls
 * Add and Remove, which keep the list sorted by a number given at first joining. Raycast brings
 * each collider on a wanted layer up to date, lets its tree try to beat the best distance so far,
 * and has FillHit describe the winner.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/RayQuery.h"
#include "engine/scene/GameObject.h"

namespace tp {

Physics::Physics() {
    colliders_.reserve(256);
}

void Physics::Add(MeshCollider& collider) {
    assert(std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end() &&
           "collider added to the ray-cast world twice");
    // The number stays with the collider after Remove. If 2 of 1, 2, 3 is disabled and enabled
    // again, it goes back between 1 and 3.
    if (collider.order_ == 0) collider.order_ = nextOrder_++;
    // A collider coming back keeps its first place, so ties do not depend on enable history.
    auto at = std::upper_bound(
        colliders_.begin(), colliders_.end(), collider.order_,
        [](std::uint64_t order, const MeshCollider* c) { return order < c->order_; });
    colliders_.insert(at, &collider);
}

void Physics::Remove(MeshCollider& collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
    // Erasing shifts the later entries down and so keeps the order that the binary search in Add
    // needs. A collider not in the list is ignored.
    if (it != colliders_.end()) colliders_.erase(it);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, int layerMask) const {
    return Raycast(Ray{origin, direction}, hit, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, int layerMask) const {
    hit = RaycastHit{};
    const RayQuery query(ray.origin, ray.direction);
    if (!query.valid()) return false;
    const auto mask = static_cast<std::uint32_t>(layerMask);

    // Serves as both result and limit: each hit lowers it, so later colliders must come nearer.
    double best = std::numeric_limits<double>::infinity();
    MeshCollider* winner = nullptr;
    std::uint32_t winnerTriangle = 0;
    for (MeshCollider* collider : colliders_) {
        if (((mask >> collider->gameObject().layer()) & 1u) == 0) continue;
        collider->Refresh();
        // Strictly nearer only, so on a tie the collider met first in join order stays.
        if (collider->tree_.Raycast(query, best, winnerTriangle)) winner = collider;
    }
    if (!winner) return false;
    FillHit(query, *winner, best, winnerTriangle, hit);
    return true;
}

void Physics::Prepare() const {
    for (MeshCollider* collider : colliders_) collider->Refresh();
}

void Physics::FillHit(const RayQuery& query, MeshCollider& collider, double distance,
                      std::uint32_t triangle, RaycastHit& hit) {
    // The index refers to the tree as it was cast against, so no rebuild may come between the cast
    // and this call.
    const Triangle& t = collider.tree_.triangle(triangle);
    glm::dvec3 normal =
        glm::cross(glm::dvec3(t.b) - glm::dvec3(t.a), glm::dvec3(t.c) - glm::dvec3(t.a));
    normal = glm::normalize(normal);
    // The cross product's direction depends on the winding; a normal pointing along the ray is
    // turned to face its origin.
    if (glm::dot(normal, query.direction()) > 0.0) normal = -normal;

    hit.point = glm::vec3(query.PointAt(distance));
    hit.distance = static_cast<float>(distance);
    hit.gameObject = &collider.gameObject();
    hit.transform = &collider.transform();
    hit.collider = &collider;
    hit.normal = glm::vec3(normal);
    hit.triangleIndex = static_cast<int>(triangle);
}

}  // namespace tp
