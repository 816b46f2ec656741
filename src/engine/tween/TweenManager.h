#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"

namespace tp {

class TweenManager;

// Names one tween or delayed call of a TweenManager. A plain value: copy it, keep it, kill it
// after the tween has ended. Default-constructed it names nothing. Whether the tween still runs
// is a question for the manager (IsActive); an ended tween's handle never names a later tween,
// even when that one reuses its storage.
class TweenHandle {
public:
    TweenHandle() = default;

    // True for a handle that was never given a tween.
    [[nodiscard]] bool IsNone() const { return slot_ == kNoSlot; }

    friend bool operator==(TweenHandle, TweenHandle) = default;

private:
    friend class TweenManager;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    TweenHandle(std::uint32_t slot, std::uint32_t generation)
        : slot_(slot), generation_(generation) {}

    std::uint32_t slot_ = kNoSlot;
    std::uint32_t generation_ = 0;
};

// Runs tweens of floats and 3D vectors and delayed calls, one frame per Step.
//
// Timing is counted in frames so that a match plays out identically frame by frame:
// - Scaled tweens (the default) add the frame's time scale to their elapsed frames on every
//   step and complete in the step in which the elapsed frames reach duration / frameSeconds
//   (a frame count within 1e-4 of a whole number is taken as that number, so 0.3 s is exactly
//   18 frames at 60 per second). At time scale 0 they stand still.
// - Real-time tweens and delayed calls count whole steps whatever the time scale: one of
//   D seconds completes in its round(D / frameSeconds)-th step, and in its first step when that
//   rounds to 0.
// - A tween made outside Step moves in the next Step, which counts as its first step. A tween
//   made by a callback during Step begins with the following Step, so a tween chained on the
//   completion of another starts one frame after it ended.
// - On each step a tween sets lerp(from, to, EaseValue(ease, elapsed / duration)) through its
//   setter and then runs its update callback; on its last step it sets exactly `to`, runs the
//   update callback and then the completion callback, and is no longer active.
// - Tweens step in the order they were created.
//
// Callbacks and setters may create and kill tweens, their own included: a tween killed during a
// step does not move again, not even later in the same step, and runs no further callbacks.
// Slot storage, order lists and callbacks are reused, so running tweens allocate nothing;
// creating one allocates only when the storage must grow or a callable is too large for
// std::function's inline buffer.
//
// A target is an opaque key (usually the scene object a tween animates), never dereferenced,
// that lets KillTarget stop everything that animates an object about to go away.
class TweenManager {
public:
    // frameSeconds: unscaled seconds of one Step, > 0.
    explicit TweenManager(float frameSeconds = 1.0f / 60.0f);
    ~TweenManager();

    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tweens a float from getter()'s value now (`to` without a getter) to `to` over `duration`
    // seconds (game time unless made real-time; negative or NaN counts as 0), writing each
    // step's value through setter.
    TweenHandle TweenFloat(std::function<float()> getter, std::function<void(float)> setter,
                           float to, float duration, const void* target = nullptr);
    // The same for a 3D vector; every component follows the same curve.
    TweenHandle TweenVec3(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                          glm::vec3 to, float duration, const void* target = nullptr);
    // Runs callback once after `delay` seconds of real time (the time scale, even 0, does not
    // matter). The callback is the call's completion callback.
    TweenHandle DelayedCall(float delay, std::function<void()> callback,
                            const void* target = nullptr);

    // The settings below take effect the next time the tween steps; on a handle that is not
    // active they do nothing.

    // Linear until set.
    void SetEase(TweenHandle handle, Ease ease);
    // Count unscaled steps instead of game time; elapsed frames so far are kept. Delayed calls
    // always count unscaled steps.
    void SetRealTime(TweenHandle handle, bool realTime);
    // Runs after every step's value has been set. Replaces an earlier update callback.
    void OnUpdate(TweenHandle handle, std::function<void()> callback);
    // Runs once, after the last step's update callback, when the tween is no longer active.
    // Replaces an earlier completion callback (for a delayed call, its callback).
    void OnComplete(TweenHandle handle, std::function<void()> callback);

    // Stops a tween where it is: no jump to the end value, no callback. Does nothing for a none
    // handle or a tween that has completed or was killed.
    void Kill(TweenHandle handle);
    // Kills every active tween and delayed call made with this target. Does nothing for null.
    void KillTarget(const void* target);

    // Storage for `more` tweens beyond those active now, so that making them allocates nothing
    // (their callables must fit std::function's inline buffer).
    void Reserve(std::size_t more);

    [[nodiscard]] bool IsActive(TweenHandle handle) const;
    // Tweens and delayed calls that have neither completed nor been killed.
    [[nodiscard]] std::size_t ActiveCount() const { return activeCount_; }
    // Unscaled seconds of one Step.
    [[nodiscard]] float FrameSeconds() const { return frameSeconds_; }

    // Advances everything by one frame of FrameSeconds() unscaled time; timeScale (>= 0,
    // negative counts as 0) is the frame's game time per unit of real time. Called once per
    // frame, never from inside a tween callback.
    void Step(float timeScale);

private:
    enum class Kind : std::uint8_t { Float, Vec3, Call };
    enum class State : std::uint8_t { Free, Active, Dying };

    // What a float tween's step reads comes first: the header, its setter and its update
    // callback, a little over two cache lines.
    struct alignas(64) Slot {
        std::uint32_t generation = 0;
        State state = State::Free;
        Kind kind = Kind::Call;
        Ease ease = Ease::Linear;
        bool realTime = false;
        double elapsed = 0.0;   // frames counted so far
        double duration = 0.0;  // frames to the end, as counted for realTime
        double perFrame = 0.0;  // 1 / duration
        glm::vec3 from{0.0f};   // Float tweens use x only
        glm::vec3 to{0.0f};
        float seconds = 0.0f;  // duration as asked for, to recount when realTime changes
        const void* target = nullptr;
        std::function<void(float)> setFloat;
        std::function<void()> onUpdate;
        std::function<void(glm::vec3)> setVec3;
        std::function<void()> onComplete;
    };

    // A place in the step order; stale once the slot's generation has moved on.
    struct OrderEntry {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    // Slots live in fixed-size chunks so that a slot never moves while one of its callbacks
    // runs, even when that callback makes the storage grow.
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    Slot& SlotAt(std::uint32_t index) {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    const Slot& SlotAt(std::uint32_t index) const {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }

    TweenHandle Create(Kind kind, float seconds, const void* target);
    Slot* ActiveSlot(TweenHandle handle);
    double DurationFrames(float seconds, bool realTime) const;
    static void SetDuration(Slot& slot, double frames);
    // One step of one tween; false once it has ended, now or before.
    // gameFrames: frames of game time in this step.
    bool Advance(std::uint32_t index, std::uint32_t generation, double gameFrames);
    // The update callback and, on the last step, the completion; false once it has ended.
    bool RunCallbacks(std::uint32_t index, std::uint32_t generation, bool last);
    // Ends a slot's life as a tween; its storage is released now or, during Step, at its end.
    void End(std::uint32_t index, Slot& slot);
    void Release(std::uint32_t index);
    void AddChunk();

    float frameSeconds_;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<OrderEntry> order_;
    // Slots ended during Step, released once no callback of theirs can still be running.
    std::vector<std::uint32_t> endedInStep_;
    std::size_t activeCount_ = 0;
    bool stepping_ = false;
};

}  // namespace tp
