#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class Transform;

enum class AnimatedProperty : unsigned char {
    Scale,     // Transform.localScale (x, y, z)
    Opacity,   // CanvasGroup.alpha of the target (x)
    Position,  // RectTransform.anchoredPosition of the target (x, y)
};

// One tween of a state: a property of one object of the animator's subtree.
struct AnimationTrack {
    std::string target;  // child path from the animator's object ("Body/Title"); "" for itself
    AnimatedProperty property = AnimatedProperty::Scale;
    std::optional<glm::vec3> from;  // set when the state starts; none: the value at that moment
    glm::vec3 to{0.0f};
    float delay = 0.0f;     // seconds of game time from the start of the state, >= 0
    float duration = 0.0f;  // seconds of game time, >= 0
    Ease ease = Ease::Linear;
};

// A named little timeline: its tracks run side by side from the moment the state is played.
struct AnimationState {
    std::string name;
    std::vector<AnimationTrack> tracks;
};

// Plays authored states. Each track is one tween of the engine's TweenManager lasting
// delay + duration: the property holds `from` during the delay and then follows the easing
// curve to `to`, which it reaches exactly on the tween's last step. Playing a state stops
// whatever the previous Play started, without completing it.
class Animator : public Component {
public:
    std::vector<AnimationState> states;

    // Starts the state with that name; false (and nothing stopped) when there is none.
    bool Play(std::string_view stateName);
    // Makes room for playing any of `states`, so that Play allocates nothing. Call after
    // setting them.
    void ReserveForStates();
    // The state started last, or "" before any.
    [[nodiscard]] const std::string& currentState() const { return current_; }

    // The object a track path names, or nullptr.
    [[nodiscard]] Transform* FindTarget(std::string_view path) const;

private:
    // One track under way; its tween's setter reads it by index, so the setter is small.
    struct Run {
        Transform* target = nullptr;
        AnimatedProperty property = AnimatedProperty::Scale;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        float total = 0.0f;
        float delay = 0.0f;
        float duration = 0.0f;
        Ease ease = Ease::Linear;
    };
    void Step(std::size_t run, float clock);

    std::vector<TweenHandle> running_;
    std::vector<Run> runs_;
    std::string current_;
};

}  // namespace tp
