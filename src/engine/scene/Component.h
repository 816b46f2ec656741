#pragma once

#include <cstdint>
#include <type_traits>

namespace tp {

class Engine;
class GameObject;
class Transform;

// Base of everything attached to a scene object. The engine calls the hooks:
//  - Awake: creation hook, once, when the component exists on an active object (for objects
//    built from a template or a scene, after the whole build, so authored fields are set);
//  - OnEnable / OnDisable: when it starts or stops taking part in the frame
//    (enabled on an object active in the hierarchy);
//  - Start: once, at the start of the first frame in which it takes part;
//  - FixedUpdate: every fixed step (0.02 s of game time; 0..n per frame);
//  - Update: every frame;
//  - LateUpdate: every frame after every Update;
//  - OnDestroy: when it or its object is destroyed.
// In each pass, components are visited in the order in which they last became active. A pass
// visits only components whose class overrides its hook.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    // Both are kept from the object the component was attached to (neither ever changes), so
    // the many per-frame calls read one pointer.
    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] Engine& engine() const { return *engine_; }

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled on an object that is active in the hierarchy and not destroyed.
    [[nodiscard]] bool isActiveAndEnabled() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    template <class T>
    friend struct HookProbe;

    // Which of the frame hooks a class overrides, one bit each.
    enum Hook : std::uint8_t {
        kStart = 1,
        kFixedUpdate = 2,
        kUpdate = 4,
        kLateUpdate = 8,
        kAllHooks = 15
    };

    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;
    Engine* engine_ = nullptr;
    std::uint8_t hooks_ = kAllHooks;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;         // takes part in the frame passes
    std::uint64_t serial_ = 0;  // when it last became live; 0 while not live
};

// Derives from T only to name its hooks; never made. A hook declared nowhere below Component
// has Component's own member-pointer type.
template <class T>
struct HookProbe : T {
    static constexpr std::uint8_t Mask() {
        std::uint8_t m = 0;
        if (!std::is_same_v<decltype(&HookProbe::Start), void (Component::*)()>)
            m |= Component::kStart;
        if (!std::is_same_v<decltype(&HookProbe::FixedUpdate), void (Component::*)()>)
            m |= Component::kFixedUpdate;
        if (!std::is_same_v<decltype(&HookProbe::Update), void (Component::*)()>)
            m |= Component::kUpdate;
        if (!std::is_same_v<decltype(&HookProbe::LateUpdate), void (Component::*)()>)
            m |= Component::kLateUpdate;
        return m;
    }
};

}  // namespace tp
