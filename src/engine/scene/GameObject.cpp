/*
 * Keeps each object's cached activeInHierarchy flag in step with its own flag and its parent's,
 * and hands component changes to the engine. A change runs top down: an object reads its parent's
 * cached result, so the parent has to be refreshed before its children.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace tp {

GameObject::GameObject(Engine& engine, std::string name, std::uint64_t id)
    : engine_(&engine), name_(std::move(name)), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    layer_ = layer;
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && !destroyed_ && (!p || p->gameObject().activeInHierarchy_);
    // Children depend on the flags above them only through this result, so an unchanged one ends
    // the walk.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_->OnActiveChanged(*this);
    // Indexed, with the size read again each turn, so a child list that grows meanwhile leaves no
    // stale iterator.
    for (std::size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    assert(!destroyed_ && "AddComponent on a destroyed object");
    component->owner_ = this;
    component->transform_ = &transform_;
    component->engine_ = engine_;
    component->hooks_ = hooks;
    // Taken before the move below, which leaves `component` null.
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_->OnComponentAttached(ref);
}

void GameObject::RemoveComponent(Component& component) {
    engine_->RemoveComponentNow(*this, component);
}

}  // namespace tp
