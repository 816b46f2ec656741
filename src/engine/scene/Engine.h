#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Input.h"
#include "engine/scene/Log.h"
#include "engine/scene/Time.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/SocialSdk.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class Camera;
class Canvas;
class Physics;

// One game world: its scene, clock, input and log. Nothing here is process-wide, so several
// engines can run side by side, on threads, one engine each.
//
// Engine::Frame runs one frame of exactly kFrameSeconds of real time, in this order:
//   1. start hooks due (components that became active before this frame and never started);
//   2. input (one queued press lands on this frame);
//   3. fixed steps, as many as the accumulated game time asks (0..n);
//   4. Update;  5. LateUpdate;  6. tween step;  7. end of frame (destroyed objects are freed).
// Each pass visits components in the order in which they last became active (created, enabled,
// or their object activated, which includes being taken out of an inactive pool parent), and
// only those whose class has that hook: each pass keeps its own list.
// Components that become active during a frame join the passes from the next frame; those that
// become inactive or are destroyed during a pass are skipped for the rest of it.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A new active object under `parent` (nullptr: the scene root), at local identity.
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

    // Removes the object and everything below it from the scene at once: it stops taking part in
    // the frame, in searches and in ray casts, its components get OnDisable and OnDestroy, and its
    // tweens are killed. Memory is freed at the end of the frame (or of the next frame when called
    // between frames), so pointers held during the frame stay valid until then.
    void Destroy(GameObject& object);
    // Destroy and free at once. Not allowed inside Frame.
    void DestroyImmediate(GameObject& object);
    // Frees what Destroy left. Frame does this itself; tools outside a frame may call it.
    void CollectDestroyed();

    void Frame();

    [[nodiscard]] Time& time() { return time_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Random& random() { return random_; }
    // Tweens and delayed calls, stepped once per frame after LateUpdate. Tweens made with an
    // object as target die with the object.
    [[nodiscard]] TweenManager& tweens() { return tweens_; }
    // The key-value preference store; an empty in-memory one unless another is set.
    [[nodiscard]] PreferenceStore& prefs() { return *prefs_; }
    void SetPreferenceStore(std::unique_ptr<PreferenceStore> store) { prefs_ = std::move(store); }
    [[nodiscard]] Physics& physics() { return *physics_; }
    [[nodiscard]] const Physics& physics() const { return *physics_; }

    // The camera the scene is seen through (a Camera with isMain sets itself); may be null.
    [[nodiscard]] Camera* mainCamera() const { return mainCamera_; }
    void SetMainCamera(Camera* camera) { mainCamera_ = camera; }
    // The analytics client; an in-memory one unless another is set.
    [[nodiscard]] AnalyticsClient& analytics() { return *analytics_; }
    void SetAnalytics(std::unique_ptr<AnalyticsClient> client) { analytics_ = std::move(client); }
    // Sound; a silent one that records what it played unless another is set (before the scene
    // is built, which makes the cues).
    [[nodiscard]] AudioOutput& audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioOutput> audio) { audio_ = std::move(audio); }
    // Vibration; none (recording requests) unless another is set.
    [[nodiscard]] Haptics& haptics() { return *haptics_; }
    void SetHaptics(std::unique_ptr<Haptics> haptics) { haptics_ = std::move(haptics); }
    [[nodiscard]] SocialSdk& social() { return *social_; }
    void SetSocial(std::unique_ptr<SocialSdk> sdk) { social_ = std::move(sdk); }

    // Frames per second the window and the browser pace to; -1 means no cap was set.
    int targetFrameRate = -1;
    // Something will draw this engine's scene. While false (headless matches, the solver),
    // components that only feed the picture, trail meshes and particles, skip that work; the
    // match itself plays out the same either way.
    bool drawn = true;

    // The UI canvases taking part in the frame (enabled on an active object), in the order they
    // joined. Each canvas keeps itself listed, so drawing the UI needs no search of the scene.
    [[nodiscard]] const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Changes whenever that list or a parent anywhere in the scene changes, so a drawing order
    // kept by a caller is known to be stale; never the same value in two engines.
    [[nodiscard]] std::uint64_t canvasVersion() const { return canvasVersion_; }

    [[nodiscard]] std::vector<GameObject*> RootObjects() const;
    // The transforms of the root objects, in scene order, without copying them (per-frame walks).
    [[nodiscard]] const std::vector<Transform*>& RootTransforms() const { return roots_; }
    [[nodiscard]] std::size_t ObjectCount() const { return objects_.size(); }
    // Objects created so far, destroyed ones included: a caller that set storage aside for the
    // scene knows from a change that it has grown.
    [[nodiscard]] std::uint64_t CreatedObjectCount() const { return nextObjectId_ - 1; }
    // Room for `objects` more objects to become roots and `components` more components to
    // join the frame passes (pooled objects taken out of their pools and woken), so that
    // taking them allocates nothing.
    void ReserveActivations(std::size_t objects, std::size_t components);

    // While a LoadScope is open, creation hooks wait; they run, in creation order, when the
    // outermost scope closes. Template instances and scene loading use it, so authored fields
    // are set before any hook sees the components.
    class LoadScope {
    public:
        explicit LoadScope(Engine& engine);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class Canvas;

    struct Entry {
        Component* component;
        std::uint64_t serial;
    };

    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object);  // after activeInHierarchy may have changed below it
    void RefreshComponent(Component& component);
    void RefreshLive(Component& component);
    void OnParentChanged(Transform& transform, Transform* oldParent);
    void RemoveComponentNow(GameObject& object, Component& component);
    void MarkDestroyed(GameObject& object);
    void JoinNewcomers();
    void RunPass(const std::vector<Entry>& list, void (Component::*hook)());
    void DropStale();
    void EndLoad();
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void ChangeCanvasVersion();

    Time time_;
    Input input_;
    Log log_;
    Random random_;
    TweenManager tweens_{kFrameSeconds};
    std::unique_ptr<AnalyticsClient> analytics_ = std::make_unique<MemoryAnalyticsClient>();
    std::unique_ptr<AudioOutput> audio_ = std::make_unique<NullAudio>(time_);
    std::unique_ptr<Haptics> haptics_ = std::make_unique<NullHaptics>();
    std::unique_ptr<SocialSdk> social_ = std::make_unique<SocialSdk>(log_, "");
    std::unique_ptr<PreferenceStore> prefs_ = std::make_unique<MemoryPreferenceStore>();
    std::unique_ptr<Physics> physics_;
    Camera* mainCamera_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::uint64_t canvasVersion_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    // Live components with a start hook due, and live components per frame pass, each in
    // activation order. Entries whose serial no longer matches are stale and skipped.
    std::vector<Entry> starting_;
    std::vector<Entry> fixedPass_;
    std::vector<Entry> updatePass_;
    std::vector<Entry> latePass_;
    std::vector<Entry> joining_;
    bool anyLeft_ = false;  // some component stopped being live since the lists were last pruned
    std::vector<Component*> pendingAwake_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    bool anyDestroyed_ = false;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t nextObjectId_ = 1;
    int loadDepth_ = 0;
    bool inFrame_ = false;
    // Game time not yet spent on fixed steps, in 1/300 s units: a frame is 5 units at time
    // scale 1 and a fixed step 6, so steps fall exactly 50 in every 60 frames.
    double fixedAccumulator_ = 0.0;
};

}  // namespace tp
