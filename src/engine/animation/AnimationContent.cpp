/*
 * Turns a JSON object of named states into the AnimationState list an Animator plays. A problem is
 * reported on the node where it is found and reading goes on, so one pass can show several
 * mistakes. The property name is settled before any value is read, because ReadValue expects a
 * different shape for each property and widens it to a vec3. The returned list can hold states
 * from content that had errors, so a caller must look at the reported errors too.
 */
#include "engine/animation/AnimationContent.h"
#include "engine/content/ShownName.h"

#include <string>

namespace tp {

namespace {

// Names match exactly, including case. An unknown name gives nullopt, so the caller can report it
// on the track, where the member is known.
std::optional<Ease> EaseFromName(const std::string& name) {
    if (name == "linear") return Ease::Linear;
    if (name == "sineInOut") return Ease::SineInOut;
    if (name == "circOut") return Ease::CircOut;
    if (name == "circIn") return Ease::CircIn;
    return std::nullopt;
}

std::optional<glm::vec3> ReadValue(const JsonNode& node, AnimatedProperty property) {
    const nlohmann::json& j = node.json();
    if (property == AnimatedProperty::Opacity) {
        auto f = node.AsFloat();
        if (!f) return std::nullopt;
        // Both ends are allowed, so 0 and 1 pass.
        if (*f < 0.0f || *f > 1.0f) {
            node.Error(ContentErrorKind::OutOfRange, "an opacity is a number from 0 to 1");
            return std::nullopt;
        }
        // The number fills all three components, but Apply in the animator reads only x for an
        // opacity.
        return glm::vec3(*f);
    }
    if (property == AnimatedProperty::Scale && j.is_number()) {
        auto f = node.AsFloat();
        if (!f) return std::nullopt;
        // One number scales all axes alike: 1.3 becomes (1.3, 1.3, 1.3), z included.
        return glm::vec3(*f);
    }
    const std::size_t want = property == AnimatedProperty::Scale ? 3 : 2;
    // The length must be exact, because the loop below indexes `want` elements without a further
    // check.
    if (!j.is_array() || j.size() != want) {
        node.Error(ContentErrorKind::WrongType, property == AnimatedProperty::Scale
                                                    ? "a scale is a number or [x, y, z]"
                                                    : "a position is [x, y]");
        return std::nullopt;
    }
    // A position fills x and y only, so its z stays 0.
    glm::vec3 v(0.0f);
    auto elems = node.Elements();
    for (std::size_t i = 0; i < want; ++i) {
        auto f = elems[i].AsFloat();
        if (!f) return std::nullopt;
        v[static_cast<int>(i)] = *f;
    }
    return v;
}

}  // namespace

std::vector<AnimationState> ReadAnimationStates(const JsonNode& statesObject) {
    // Far beyond any authored animation.
    constexpr std::size_t kMaxAnimationStates = 64;
    constexpr std::size_t kMaxAnimationTracks = 64;
    std::vector<AnimationState> states;
    // The count is checked before any state is read: 64 states are read, 65 give an empty list and
    // one error. IsObject comes first because size() also counts the elements of an array.
    if (statesObject.IsObject() && statesObject.json().size() > kMaxAnimationStates) {
        statesObject.Error(ContentErrorKind::OutOfRange,
                           "has " + std::to_string(statesObject.json().size()) +
                               " states; at most " + std::to_string(kMaxAnimationStates) +
                               " are allowed");
        return states;
    }
    for (auto& [name, node] : statesObject.Members()) {
        AnimationState state;
        state.name = name;
        for (const JsonNode& t : node.Elements(kMaxAnimationTracks)) {
            if (!t.IsObject()) {
                t.Error(ContentErrorKind::WrongType, "a track is an object");
                // Only this track is dropped; the state keeps its others.
                continue;
            }
            AnimationTrack track;
            t.KnownMembers({"target", "property", "from", "to", "delay", "duration", "ease"});
            track.target = t.String("target", {.required = false});
            const std::string property = t.String("property");
            if (property == "scale") {
                track.property = AnimatedProperty::Scale;
            } else if (property == "opacity") {
                track.property = AnimatedProperty::Opacity;
            } else if (property == "position") {
                track.property = AnimatedProperty::Position;
            } else {
                // The message quotes the name that was found, so it is kept for a member that is
                // present. Either way the track is skipped, since its values cannot be read
                // without a property.
                if (t.Has("property"))
                    t.ErrorAt("property", ContentErrorKind::OutOfRange,
                              "unknown property \"" + property +
                                  "\" (properties: scale, opacity, position)");
                continue;
            }
            if (auto f = t.Member("from", {.required = false}))
                track.from = ReadValue(*f, track.property);
            if (auto to = t.Member("to")) {
                // A value that fails to read leaves `to` at its zero default, and the track is
                // still added.
                if (auto v = ReadValue(*to, track.property)) track.to = *v;
            }
            track.delay = t.Float("delay", {.required = false, .min = 0.0f, .max = 60.0f});
            track.duration = t.Float("duration", {.min = 0.0f, .max = 60.0f});
            const std::string ease = t.String("ease", {.required = false, .fallback = "linear"});
            // An unknown ease is reported and the track keeps its default, Linear.
            if (auto e = EaseFromName(ease)) {
                track.ease = *e;
            } else {
                t.ErrorAt("ease", ContentErrorKind::OutOfRange,
                          "unknown ease \"" + ShownValue(ease) +
                              "\" (eases: linear, sineInOut, circOut, circIn)");
            }
            state.tracks.push_back(std::move(track));
        }
        // A state is added even when none of its tracks could be used, so its name can still be
        // found by Play.
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace tp
