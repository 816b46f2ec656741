/*
 * Computes world placement from local values by walking up the parent chain on every call; nothing
 * is cached, so a local change shows at once in everything below. A point is scaled, rotated, then
 * moved, level by level, and the inverse undoes this from the root down. SetParent relinks the
 * object and refits its local values before it tells the engine.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace tp {

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m = m * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    // Composed step by step rather than through a matrix, so an object at the root reads back
    // exactly what was set.
    glm::vec3 p = localPosition + localRotation * (localScale * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const glm::vec3 unrotated = glm::inverse(localRotation) * (inParent - localPosition);
    // A zero scale has flattened this axis and its coordinate can't be recovered, so 0 stands in
    // for it.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y),
            safeDiv(unrotated.z, localScale.z)};
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

// An object counts as its own child here; SetParent's check relies on that to refuse the object
// itself as well as its descendants, since a loop would make the walks up the chain endless.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    assert(!(newParent && newParent->IsChildOf(*this)) &&
           "SetParent would make an object its own ancestor");
    assert(!(newParent && newParent->gameObject().destroyed()) &&
           "SetParent onto a destroyed object");
    if (newParent == parent_) return;
    // Read before relinking, while the old parent still determines them.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    Transform* oldParent = parent_;
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 6 under a parent scale of 3 gives a local scale of 2. Under a zero
        // parent scale no factor would restore it, so the world value is stored unchanged.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            localScale[i] = ps[i] == 0.0f ? worldScale[i] : worldScale[i] / ps[i];
    }
    owner_->engine().OnParentChanged(*this, oldParent);
}

}  // namespace tp
