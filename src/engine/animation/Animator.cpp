/*
 * Plays a state by giving each track a tween that runs a plain clock from 0 to 1. Play finds the
 * targets, applies the starting values and stores a Run for each track; the tween's setter then
 * calls Step, which turns the clock into a value and writes it with Apply. The setters know their
 * Run only by its index in runs_, so that list and the tweens in running_ are always replaced
 * together.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace tp {

// Goes down one level for each name: "Body/Title" looks for Body among the children, then for
// Title among Body's. The first child with a matching name is taken and never reconsidered, so a
// later sibling of the same name is not searched.
Transform* Animator::FindTarget(std::string_view path) const {
    Transform* t = &transform();
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* child : t->children()) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        t = next;
        // Without a slash this was the last name. npos + 1 would wrap to 0 and hand back the same
        // path, so that case needs its own branch.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t;
}

namespace {

// A target without the needed component reads as fully opaque or as position zero, and Apply then
// writes nothing to it.
glm::vec3 CurrentValue(Transform& t, AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Scale:
            return t.localScale;
        case AnimatedProperty::Opacity:
            if (auto* g = t.gameObject().GetComponent<CanvasGroup>()) return glm::vec3(g->alpha);
            return glm::vec3(1.0f);
        case AnimatedProperty::Position:
            if (auto* r = t.gameObject().GetComponent<RectTransform>())
                return glm::vec3(r->anchoredPosition, 0.0f);
            return glm::vec3(0.0f);
    }
    return glm::vec3(0.0f);
}

void Apply(Transform& t, AnimatedProperty p, glm::vec3 v) {
    switch (p) {
        case AnimatedProperty::Scale:
            t.localScale = v;
            break;
        case AnimatedProperty::Opacity:
            if (auto* g = t.gameObject().GetComponent<CanvasGroup>()) g->alpha = v.x;
            break;
        case AnimatedProperty::Position:
            if (auto* r = t.gameObject().GetComponent<RectTransform>())
                r->anchoredPosition = glm::vec2(v.x, v.y);
            break;
    }
}

}  // namespace

bool Animator::Play(std::string_view stateName) {
    const AnimationState* state = nullptr;
    // The loop runs to the end, so of two states with the same name the later one is played.
    for (const AnimationState& s : states)
        if (s.name == stateName) state = &s;
    if (state == nullptr) return false;

    TweenManager& tweens = engine().tweens();
    // The old tweens go before runs_ is cleared, because their setters would otherwise index
    // entries that are gone or belong to the new state.
    for (TweenHandle h : running_) tweens.Kill(h);
    running_.clear();
    runs_.clear();
    current_ = state->name;

    for (const AnimationTrack& track : state->tracks) {
        Transform* target = FindTarget(track.target);
        if (target == nullptr) continue;
        // Read after earlier tracks have applied their starts: if two tracks drive one property
        // and the second has no `from`, it begins at the first one's `from`.
        const glm::vec3 from = track.from.value_or(CurrentValue(*target, track.property));
        // Sets the start at once, without waiting for the tween's first step.
        Apply(*target, track.property, from);
        const float total = track.delay + track.duration;
        // Stored before the tween is made, since the setter captures the index of the last entry.
        // Skipped tracks have no entry, so this index can differ from the track's own.
        runs_.push_back({target, track.property, from, track.to, total, track.delay, track.duration,
                         track.ease});
        // The tween runs a clock 0..1 over the whole track; the setter maps it onto the delay
        // and the eased part, so the track stays on the frame grid of every other tween.
        TweenHandle h = tweens.TweenFloat(
            [] { return 0.0f; }, [this, run = runs_.size() - 1](float clock) { Step(run, clock); },
            1.0f, total, &target->gameObject());
        running_.push_back(h);
    }
    return true;
}

// With delay 0.2 and duration 0.3 the total is 0.5; a clock of 0.7 means 0.35 seconds elapsed,
// which is (0.35 - 0.2) / 0.3 = 0.5 of the curve. During the delay that ratio is negative, and the
// property holds `from` only if EaseValue gives 0 for it.
void Animator::Step(std::size_t run, float clock) {
    const Run& r = runs_[run];
    // Stays 1 once the clock is full, so the end depends neither on the curve nor on rounding in
    // the elapsed time.
    float f = 1.0f;
    if (clock < 1.0f) {
        const float elapsed = clock * r.total;
        // A zero duration would divide by zero; such a track jumps to `to` when its delay is over.
        f = r.duration > 0.0f ? EaseValue(r.ease, (elapsed - r.delay) / r.duration)
                              : (elapsed >= r.delay ? 1.0f : 0.0f);
    }
    Apply(*r.target, r.property, r.from + (r.to - r.from) * f);
}

void Animator::ReserveForStates() {
    std::size_t tracks = 0, name = 0;
    for (const AnimationState& s : states) {
        tracks = std::max(tracks, s.tracks.size());
        name = std::max(name, s.name.size());
    }
    running_.reserve(tracks);
    runs_.reserve(tracks);
    current_.reserve(name);
}

}  // namespace tp
