/*
 * Decides which component hooks run, when, and when memory is freed. A component that becomes live
 * gets a fresh serial and waits in joining_; the next Frame sorts it into the lists of the passes
 * it has hooks for. Leaving sets its serial to 0, so old list entries stop matching and are
 * skipped, then pruned later. Destroying works in two stages: objects are marked and their hooks
 * run at once, while CollectDestroyed frees them after the lists have let go of their raw
 * pointers.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/physics/Physics.h"

namespace tp {

namespace {
constexpr double kFrameUnits = 5.0;  // one frame in 1/300 s

// A fixed step in 1/300 s units, snapped to a whole number when float rounding of the
// step length (0.02 is not exact in binary) is all that keeps it from one.
double FixedStepUnits(float fixedDeltaTime) {
    const double units = static_cast<double>(fixedDeltaTime) * 300.0;
    const double whole = std::round(units);
    // 0.02f times 300 falls a hair short of 6 and becomes 6; a step of 0.015 gives about 4.5 and
    // is left alone.
    return std::abs(units - whole) < 1e-4 ? whole : units;
}
}  // namespace

Engine::Engine() : physics_(std::make_unique<Physics>()) {
    // Replaces the initial 0, which a UiPass holds before it has ordered anything.
    ChangeCanvasVersion();
    for (std::vector<Entry>* list : {&starting_, &fixedPass_, &updatePass_, &latePass_, &joining_})
        list->reserve(1024);
}

// Each list gets room for all the components, since their hooks are not known here. The room comes
// on top of the current sizes.
void Engine::ReserveActivations(std::size_t objects, std::size_t components) {
    roots_.reserve(roots_.size() + objects);
    for (std::vector<Entry>* list : {&starting_, &fixedPass_, &updatePass_, &latePass_, &joining_})
        list->reserve(list->size() + components);
}

// Empties the lists of raw pointers first, then frees the objects while the other members still
// exist for component destructors to use. This calls no OnDisable or OnDestroy itself.
Engine::~Engine() {
    starting_.clear();
    fixedPass_.clear();
    updatePass_.clear();
    latePass_.clear();
    joining_.clear();
    pendingAwake_.clear();
    objects_.clear();
    deadComponents_.clear();
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), nextObjectId_++);
    GameObject& object = *owned;
    objects_.push_back(std::move(owned));
    // Each object starts as a root; when SetParent gives it a parent, OnParentChanged takes it off
    // this list.
    roots_.push_back(&object.transform());
    if (parent) {
        object.transform().SetParent(parent, false);
    }
    return object;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) out.push_back(&t->gameObject());
    return out;
}

// --- activation -------------------------------------------------------------------------------

void Engine::OnComponentAttached(Component& component) {
    if (loadDepth_ > 0) {
        pendingAwake_.push_back(&component);
        return;
    }
    RefreshComponent(component);
}

// Wakes the component if it is due, then updates its live state. Awake comes before OnEnable
// because RefreshLive requires awoken_. On an inactive object nothing happens until
// OnActiveChanged brings it back here.
void Engine::RefreshComponent(Component& component) {
    GameObject& object = component.gameObject();
    if (!component.awoken_ && object.activeInHierarchy() && !object.destroyed()) {
        // Set before the call, so an Awake that toggles its own object is not run twice.
        component.awoken_ = true;
        component.Awake();
    }
    RefreshLive(component);
}

void Engine::RefreshLive(Component& component) {
    GameObject& object = component.gameObject();
    const bool shouldLive = component.awoken_ && component.enabled_ && object.activeInHierarchy() &&
                            !object.destroyed();
    // Without a change no hook runs, so repeated calls do nothing.
    if (shouldLive == component.live_) return;
    component.live_ = shouldLive;
    if (shouldLive) {
        // A component switched off and on again gets a new serial, say 7, then 0, then 12. Its old
        // entries stay stale and it rejoins at the end of the order.
        component.serial_ = nextSerial_++;
        joining_.push_back({&component, component.serial_});
        component.OnEnable();
    } else {
        component.serial_ = 0;
        anyLeft_ = true;
        component.OnDisable();
    }
}

void Engine::OnActiveChanged(GameObject& object) {
    if (loadDepth_ > 0) {
        // Hooks wait for the end of the load; only deactivation takes effect at once.
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.awoken_) RefreshLive(c);
        }
        return;
    }
    // Indexed, with the size read again each time, because a hook may attach components and make
    // the vector reallocate.
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        RefreshComponent(*object.components_[i]);
}

void Engine::ChangeCanvasVersion() {
    // Drawn from one counter for all engines, so a value seen in one engine never recurs in
    // another (a drawing order cached for a destroyed engine is never taken for current).
    static std::atomic<std::uint64_t> next{1};
    canvasVersion_ = next++;
}

void Engine::AddCanvas(Canvas& canvas) {
    // A canvas added twice is listed once, though the version still changes.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
    ChangeCanvasVersion();
}

void Engine::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    ChangeCanvasVersion();
}

// Keeps roots_ in line with the new parent. An object that becomes a root goes to the end of the
// list, while the others keep their order.
void Engine::OnParentChanged(Transform& transform, Transform* oldParent) {
    ChangeCanvasVersion();
    if (!oldParent) {
        auto it = std::find(roots_.begin(), roots_.end(), &transform);
        if (it != roots_.end()) roots_.erase(it);
    }
    if (!transform.parent()) roots_.push_back(&transform);
    // Activity depends on the ancestors, so a new parent can switch the whole subtree on or off.
    transform.gameObject().RefreshActiveInHierarchy();
}

Engine::LoadScope::LoadScope(Engine& engine) : engine_(engine) {
    ++engine_.loadDepth_;
}

Engine::LoadScope::~LoadScope() {
    // Closing an inner scope takes the depth from 2 to 1 and runs nothing. The depth is already 0
    // when EndLoad starts, so components attached by its hooks are handled directly.
    if (--engine_.loadDepth_ == 0) engine_.EndLoad();
}

void Engine::EndLoad() {
    // Hooks may create further objects; those are handled as they come (no scope is open).
    std::vector<Component*> pending;
    // Taking the list away first lets a hook open a new scope and fill pendingAwake_ without
    // disturbing this loop.
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        if (c->gameObject().destroyed()) continue;
        RefreshComponent(*c);
    }
}

// --- destruction ------------------------------------------------------------------------------

void Engine::MarkDestroyed(GameObject& object) {
    // Children first lose their activity through the parent; mark top-down.
    object.destroyed_ = true;
    object.activeInHierarchy_ = false;
    // With both flags set, RefreshLive turns every live component off. All OnDisable calls of the
    // object thus come before its first OnDestroy, and components that never woke get neither.
    for (std::size_t i = 0; i < object.components_.size(); ++i) RefreshLive(*object.components_[i]);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.awoken_) c.OnDestroy();
    }
    tweens_.KillTarget(&object);
    for (std::size_t i = 0; i < object.transform_.children().size(); ++i)
        MarkDestroyed(object.transform_.children()[i]->gameObject());
}

void Engine::Destroy(GameObject& object) {
    // Objects below a destroyed one are marked as well, so destroying them again also ends here.
    if (object.destroyed_) return;
    MarkDestroyed(object);
    Transform& t = object.transform();
    if (t.parent()) {
        t.DetachFromParent();
    } else {
        auto it = std::find(roots_.begin(), roots_.end(), &t);
        if (it != roots_.end()) roots_.erase(it);
    }
    anyDestroyed_ = true;
}

void Engine::DestroyImmediate(GameObject& object) {
    // A pass may still hold pointers to the object, which freeing here would leave dangling.
    assert(!inFrame_ && "DestroyImmediate inside a frame; use Destroy");
    Destroy(object);
    CollectDestroyed();
}

void Engine::RemoveComponentNow(GameObject& object, Component& component) {
    auto it = std::find_if(object.components_.begin(), object.components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it == object.components_.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    object.components_.erase(it);
    // Done by hand because RefreshLive would still find the component enabled on an active object
    // and leave it live.
    if (owned->live_) {
        owned->live_ = false;
        owned->serial_ = 0;
        anyLeft_ = true;
        owned->OnDisable();
    }
    if (owned->awoken_) owned->OnDestroy();
    // Kept until CollectDestroyed, since the pass lists may still point to it.
    deadComponents_.push_back(std::move(owned));
    anyDestroyed_ = true;
}

void Engine::CollectDestroyed() {
    if (!anyDestroyed_) return;
    // Must come before anything is freed: the stale test reads the serial from the component
    // itself.
    DropStale();
    std::erase_if(pendingAwake_, [](Component* c) { return c->gameObject().destroyed(); });
    deadComponents_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
    anyDestroyed_ = false;
}

// --- frame ------------------------------------------------------------------------------------

void Engine::DropStale() {
    if (!anyLeft_) return;
    // Serials are handed out from 1, so the 0 of a component that has left matches no entry.
    auto stale = [](const Entry& e) { return e.component->serial_ != e.serial; };
    for (std::vector<Entry>* list : {&starting_, &fixedPass_, &updatePass_, &latePass_, &joining_})
        std::erase_if(*list, stale);
    anyLeft_ = false;
}

void Engine::JoinNewcomers() {
    // Pruning first means a component that left and came back between frames is entered once,
    // under its newest serial.
    DropStale();
    for (const Entry& e : joining_) {
        const std::uint8_t hooks = e.component->hooks_;
        // The entry goes to the start list in addition to its pass lists, so a newcomer can get
        // Start and Update in the same frame.
        if ((hooks & Component::kStart) && !e.component->started_) starting_.push_back(e);
        if (hooks & Component::kFixedUpdate) fixedPass_.push_back(e);
        if (hooks & Component::kUpdate) updatePass_.push_back(e);
        if (hooks & Component::kLateUpdate) latePass_.push_back(e);
    }
    joining_.clear();
}

void Engine::RunPass(const std::vector<Entry>& list, void (Component::*hook)()) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry e = list[i];
        // Skips components that left earlier in the pass, and also those that left and came back:
        // their new serial waits in joining_ for the next frame.
        if (e.component->serial_ != e.serial) continue;
        (e.component->*hook)();
    }
}

void Engine::Frame() {
    assert(!inFrame_ && "Frame called from inside a frame");
    inFrame_ = true;

    ++time_.frameCount;
    time_.unscaledDeltaTime = kFrameSeconds;
    // Computed from the frame count instead of summed, so rounding does not build up: frame 300
    // gives 5.0.
    time_.unscaledTime = static_cast<float>(static_cast<double>(time_.frameCount) / 60.0);
    time_.deltaTime = kFrameSeconds * time_.timeScale;
    time_.time += time_.deltaTime;

    // What becomes live after this point waits for the next frame.
    JoinNewcomers();

    // 1. start hooks due. One that is skipped here (made inactive by an earlier Start) joins
    // again when it next becomes active.
    {
        const std::size_t n = starting_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Entry e = starting_[i];
            Component& c = *e.component;
            if (c.serial_ != e.serial || c.started_) continue;
            c.started_ = true;
            c.Start();
        }
        starting_.clear();
    }

    // 2. input
    input_.BeginFrame();

    // 3. fixed steps
    fixedAccumulator_ += kFrameUnits * static_cast<double>(time_.timeScale);
    const float frameDelta = time_.deltaTime;
    const double stepUnits = FixedStepUnits(time_.fixedDeltaTime);
    // At time scale 1 with a step of 6, the first frame has 5 units and runs no step; the second
    // has 10, runs one and keeps 4. The remainder then falls to 3, 2, 1 and 0: five steps in six
    // frames. The test for a positive step prevents an endless loop when fixedDeltaTime is zero or
    // negative.
    while (stepUnits > 0.0 && fixedAccumulator_ >= stepUnits) {
        fixedAccumulator_ -= stepUnits;
        // FixedUpdate sees the fixed step as deltaTime; the frame's own value is put back before
        // Update.
        time_.deltaTime = time_.fixedDeltaTime;
        RunPass(fixedPass_, &Component::FixedUpdate);
    }
    time_.deltaTime = frameDelta;

    // 4. Update, 5. LateUpdate
    RunPass(updatePass_, &Component::Update);
    RunPass(latePass_, &Component::LateUpdate);

    // 6. tween step
    tweens_.Step(time_.timeScale);

    // 7. end of frame
    CollectDestroyed();
    inFrame_ = false;
}

}  // namespace tp
