#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace tp {

namespace {
// Frame counts this close to a whole number are that number: seconds arrive as floats, and
// 0.3 s at 60 frames per second should be 18 frames, not 18.0000002.
constexpr double kWholeFrameTolerance = 1e-4;
}  // namespace

TweenManager::TweenManager(float frameSeconds) : frameSeconds_(frameSeconds) {
    assert(frameSeconds > 0.0f && "TweenManager needs a positive frame length");
}

TweenManager::~TweenManager() = default;

TweenHandle TweenManager::TweenFloat(std::function<float()> getter,
                                     std::function<void(float)> setter, float to, float duration,
                                     const void* target) {
    const float from = getter ? getter() : to;
    const TweenHandle handle = Create(Kind::Float, duration, target);
    Slot& slot = SlotAt(handle.slot_);
    slot.from = glm::vec3(from, 0.0f, 0.0f);
    slot.to = glm::vec3(to, 0.0f, 0.0f);
    slot.setFloat = std::move(setter);
    return handle;
}

TweenHandle TweenManager::TweenVec3(std::function<glm::vec3()> getter,
                                    std::function<void(glm::vec3)> setter, glm::vec3 to,
                                    float duration, const void* target) {
    const glm::vec3 from = getter ? getter() : to;
    const TweenHandle handle = Create(Kind::Vec3, duration, target);
    Slot& slot = SlotAt(handle.slot_);
    slot.from = from;
    slot.to = to;
    slot.setVec3 = std::move(setter);
    return handle;
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> callback,
                                      const void* target) {
    const TweenHandle handle = Create(Kind::Call, delay, target);
    SlotAt(handle.slot_).onComplete = std::move(callback);
    return handle;
}

void TweenManager::SetEase(TweenHandle handle, Ease ease) {
    if (Slot* slot = ActiveSlot(handle)) slot->ease = ease;
}

void TweenManager::SetRealTime(TweenHandle handle, bool realTime) {
    Slot* slot = ActiveSlot(handle);
    if (slot == nullptr || slot->kind == Kind::Call) return;
    slot->realTime = realTime;
    SetDuration(*slot, DurationFrames(slot->seconds, realTime));
}

void TweenManager::OnUpdate(TweenHandle handle, std::function<void()> callback) {
    if (Slot* slot = ActiveSlot(handle)) slot->onUpdate = std::move(callback);
}

void TweenManager::OnComplete(TweenHandle handle, std::function<void()> callback) {
    if (Slot* slot = ActiveSlot(handle)) slot->onComplete = std::move(callback);
}

void TweenManager::Kill(TweenHandle handle) {
    if (Slot* slot = ActiveSlot(handle)) End(handle.slot_, *slot);
}

void TweenManager::KillTarget(const void* target) {
    if (target == nullptr) return;
    // slotCount_ is read on every pass: a released callable's destructor may make new tweens.
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        Slot& slot = SlotAt(i);
        if (slot.state == State::Active && slot.target == target) End(i, slot);
    }
}

bool TweenManager::IsActive(TweenHandle handle) const {
    if (handle.slot_ >= slotCount_) return false;
    const Slot& slot = SlotAt(handle.slot_);
    return slot.generation == handle.generation_ && slot.state == State::Active;
}

// Defined ahead of Step, its one caller, so that it can be inlined there.
inline bool TweenManager::Advance(std::uint32_t index, std::uint32_t generation,
                                  double gameFrames) {
    Slot& slot = SlotAt(index);
    // The generation moves on when a tween ends, so a match means the tween is still running.
    if (slot.generation != generation) return false;

    const double frames = slot.realTime ? 1.0 : gameFrames;
    // With game time stopped a tween stands still, but a zero-length one still ends.
    if (frames == 0.0 && slot.duration > 0.0) return true;
    slot.elapsed += frames;

    // The tolerance absorbs the rounding of time scales such as 0.9 summed over many steps.
    const bool last = slot.elapsed + kWholeFrameTolerance >= slot.duration;
    const float t = static_cast<float>(slot.elapsed * slot.perFrame);
    const float eased = last ? 1.0f : slot.ease == Ease::Linear ? t : EaseValue(slot.ease, t);
    switch (slot.kind) {
        case Kind::Float:
            if (slot.setFloat) {
                slot.setFloat(last ? slot.to.x : slot.from.x + (slot.to.x - slot.from.x) * eased);
            }
            break;
        case Kind::Vec3:
            if (slot.setVec3) {
                slot.setVec3(last ? slot.to : slot.from + (slot.to - slot.from) * eased);
            }
            break;
        case Kind::Call:
            break;
    }
    if (slot.generation != generation) return false;  // the setter killed its own tween
    if (!last && !slot.onUpdate) return true;  // the common case, kept free of callback plumbing
    return RunCallbacks(index, generation, last);
}

void TweenManager::Step(float timeScale) {
    assert(!stepping_ && "TweenManager::Step called from inside a tween callback");
    if (stepping_) return;
    stepping_ = true;
    // Tweens made by callbacks during this step are appended past `count` and wait for the next.
    // Entries of ended tweens are dropped on the way, keeping the survivors' order; one killed
    // after its turn is dropped in the next step.
    const std::size_t count = order_.size();
    const double gameFrames = timeScale > 0.0f ? static_cast<double>(timeScale) : 0.0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const OrderEntry entry = order_[i];  // a copy: callbacks may make order_ grow
        if (Advance(entry.slot, entry.generation, gameFrames)) order_[kept++] = entry;
    }
    stepping_ = false;
    if (kept < count) {
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(kept),
                     order_.begin() + static_cast<std::ptrdiff_t>(count));
    }

    // Indexed loop: releasing runs callable destructors, which may kill or make tweens.
    for (std::size_t i = 0; i < endedInStep_.size(); ++i) Release(endedInStep_[i]);
    endedInStep_.clear();
}

void TweenManager::AddChunk() {
    chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
    // Sized for every slot, so ending and releasing tweens never allocates.
    const std::size_t capacity = chunks_.size() * kChunkSize;
    freeSlots_.reserve(capacity);
    endedInStep_.reserve(capacity);
    order_.reserve(capacity);
}

void TweenManager::Reserve(std::size_t more) {
    while (freeSlots_.size() + (chunks_.size() * kChunkSize - slotCount_) < more) AddChunk();
}

TweenHandle TweenManager::Create(Kind kind, float seconds, const void* target) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (slotCount_ == chunks_.size() * kChunkSize) AddChunk();
        index = slotCount_++;
    }
    Slot& slot = SlotAt(index);
    slot.state = State::Active;
    slot.kind = kind;
    slot.ease = Ease::Linear;
    slot.realTime = kind == Kind::Call;
    slot.elapsed = 0.0;
    slot.seconds = seconds > 0.0f ? seconds : 0.0f;  // NaN fails the test too
    SetDuration(slot, DurationFrames(slot.seconds, slot.realTime));
    slot.target = target;
    order_.push_back({index, slot.generation});
    ++activeCount_;
    return TweenHandle(index, slot.generation);
}

TweenManager::Slot* TweenManager::ActiveSlot(TweenHandle handle) {
    if (handle.slot_ >= slotCount_) return nullptr;
    Slot& slot = SlotAt(handle.slot_);
    if (slot.generation != handle.generation_ || slot.state != State::Active) return nullptr;
    return &slot;
}

double TweenManager::DurationFrames(float seconds, bool realTime) const {
    const double frames = static_cast<double>(seconds) / static_cast<double>(frameSeconds_);
    const double whole = std::round(frames);
    if (realTime) return std::max(whole, 1.0);
    return std::abs(frames - whole) <= kWholeFrameTolerance ? whole : frames;
}

void TweenManager::SetDuration(Slot& slot, double frames) {
    slot.duration = frames;
    // A multiplication per step instead of a division; unused when the duration is 0, as such a
    // tween ends in its first step.
    slot.perFrame = frames > 0.0 ? 1.0 / frames : 0.0;
}

bool TweenManager::RunCallbacks(std::uint32_t index, std::uint32_t generation, bool last) {
    Slot& slot = SlotAt(index);
    if (slot.onUpdate) {
        // Run from a local so the callback may replace itself through OnUpdate.
        std::function<void()> callback;
        callback.swap(slot.onUpdate);
        callback();
        if (slot.generation != generation) return false;
        if (!slot.onUpdate) slot.onUpdate.swap(callback);
    }
    if (!last) return true;

    std::function<void()> complete;
    complete.swap(slot.onComplete);
    End(index, slot);
    if (complete) complete();
    return false;
}

void TweenManager::End(std::uint32_t index, Slot& slot) {
    ++slot.generation;
    --activeCount_;
    if (stepping_) {
        // One of its callables may be running right now; it is released after the step.
        slot.state = State::Dying;
        endedInStep_.push_back(index);
    } else {
        Release(index);
    }
}

void TweenManager::Release(std::uint32_t index) {
    Slot& slot = SlotAt(index);
    // Moved out first and destroyed on return, once the slot is free again: their destructors
    // may call back into the manager.
    std::function<void(float)> setFloat;
    std::function<void(glm::vec3)> setVec3;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    setFloat.swap(slot.setFloat);
    setVec3.swap(slot.setVec3);
    onUpdate.swap(slot.onUpdate);
    onComplete.swap(slot.onComplete);
    slot.state = State::Free;
    slot.target = nullptr;
    freeSlots_.push_back(index);
}

}  // namespace tp
