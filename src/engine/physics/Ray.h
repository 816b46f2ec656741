#pragma once

#include <glm/vec3.hpp>

namespace tp {

class GameObject;
class MeshCollider;
class Transform;

// A half-line in world units.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// The nearest point where a ray met a collider.
struct RaycastHit {
    glm::vec3 point{0.0f};  // world position of the hit
    float distance = 0.0f;  // world units from the ray's origin to `point`
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    MeshCollider* collider = nullptr;
    glm::vec3 normal{0.0f};  // unit face normal, on the side the ray came from
    int triangleIndex = -1;  // index of the triangle in the collider's mesh (index / 3)
};

}  // namespace tp
