#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tp {

class GameObject;

// Placement of a scene object relative to its parent. The world is left-handed:
// x right, y up, z forward (away from a camera looking along +z).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform* parent() const { return parent_; }
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    void ReserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }
    [[nodiscard]] Transform* GetChild(std::size_t i) const { return children_.at(i); }

    // Moves this object under `parent` (nullptr: the scene root), as the last child.
    // worldPositionStays keeps world position, rotation and (as far as it can) scale;
    // otherwise the local values are kept and the world placement changes.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

    // Local placement, relative to the parent (world units, unit quaternion, factors).
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World position. Inline: balls and the encounter pass ask for it many times a frame.
    [[nodiscard]] glm::vec3 position() const {
        return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
    }
    void SetPosition(glm::vec3 world) {
        localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
    }
    [[nodiscard]] glm::quat rotation() const;  // world rotation
    void SetRotation(glm::quat world) {
        localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    }
    [[nodiscard]] glm::vec3 lossyScale() const;  // world scale, ignoring skew
    [[nodiscard]] glm::mat4 localToWorldMatrix() const;
    [[nodiscard]] glm::mat4 worldToLocalMatrix() const;
    [[nodiscard]] glm::mat4 LocalMatrix() const;
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace tp
