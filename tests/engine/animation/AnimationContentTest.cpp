/*
 * Parses animation states from inline JSON through ReadAnimationStates and checks both of its
 * results: the states it returns and the errors it adds to the ContentErrors passed in through the
 * JsonNode. One test reads well-formed tracks and looks at values and defaults; the other feeds in
 * one bad track at a time and looks at the error's kind and path.
 */
#include "engine/animation/AnimationContent.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

TEST(AnimationContent, ReadsStatesAndTracks) {
    const auto json = nlohmann::json::parse(R"({
      "Appear": [
        {"target": "Body/Title", "property": "scale", "from": 1.25, "to": [1, 1, 1], "duration": 0.35, "ease": "circOut"},
        {"target": "Body", "property": "opacity", "to": 0.5, "delay": 0.1, "duration": 0.2},
        {"property": "position", "from": [0, 10], "to": [0, -40], "duration": 0.3, "ease": "sineInOut"}
      ],
      "Idle": []
    })");
    ContentErrors errors;
    const auto states = ReadAnimationStates(JsonNode(json, "hud.json", errors, "/animator"));
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].name, "Appear");
    ASSERT_EQ(states[0].tracks.size(), 3u);
    const AnimationTrack& scale = states[0].tracks[0];
    EXPECT_EQ(scale.target, "Body/Title");
    EXPECT_EQ(scale.property, AnimatedProperty::Scale);
    // A single number fills all three axes, so 1.25 reads the same as [1.25, 1.25, 1.25].
    EXPECT_EQ(scale.from, glm::vec3(1.25f));
    EXPECT_EQ(scale.to, glm::vec3(1.0f));
    EXPECT_EQ(scale.ease, Ease::CircOut);
    const AnimationTrack& opacity = states[0].tracks[1];
    // Without "from" the optional stays empty rather than becoming zero; the animator then starts
    // from the target's current value.
    EXPECT_FALSE(opacity.from.has_value());
    EXPECT_EQ(opacity.to.x, 0.5f);
    EXPECT_EQ(opacity.delay, 0.1f);
    EXPECT_EQ(opacity.ease, Ease::Linear);
    const AnimationTrack& position = states[0].tracks[2];
    // A track without "target" gets the empty path, which Animator::FindTarget resolves to the
    // animator's own transform.
    EXPECT_EQ(position.target, "");
    // Position takes two numbers and z is filled with 0; three numbers are an error, as a case
    // below shows.
    EXPECT_EQ(position.to, glm::vec3(0.0f, -40.0f, 0.0f));
    EXPECT_TRUE(states[1].tracks.empty());
}

TEST(AnimationContent, ReportsEachBadTrackWithItsPath) {
    struct Case {
        const char* track;
        ContentErrorKind kind;
        const char* path;
    };
    const Case cases[] = {
        {R"({"property": "spin", "to": 1, "duration": 1})", ContentErrorKind::OutOfRange,
         "/a/0/property"},
        {R"({"property": "scale", "to": 1, "duration": 1, "ease": "bounce"})",
         ContentErrorKind::OutOfRange, "/a/0/ease"},
        {R"({"property": "opacity", "to": 2, "duration": 1})", ContentErrorKind::OutOfRange,
         "/a/0/to"},
        {R"({"property": "position", "to": [1, 2, 3], "duration": 1})", ContentErrorKind::WrongType,
         "/a/0/to"},
        {R"({"property": "scale", "to": 1})", ContentErrorKind::Missing, "/a/0/duration"},
        {R"({"property": "scale", "to": 1, "duration": -1})", ContentErrorKind::OutOfRange,
         "/a/0/duration"},
        {R"(7)", ContentErrorKind::WrongType, "/a/0"},
    };
    for (const Case& c : cases) {
        // The track becomes the sole entry of state "a", which is why the expected paths start
        // with /a/0.
        const auto json = nlohmann::json::parse(std::string(R"({"a": [)") + c.track + "]}");
        ContentErrors errors;
        ReadAnimationStates(JsonNode(json, "hud.json", errors));
        ASSERT_EQ(errors.size(), 1u) << c.track << "\n" << errors.ToString();
        EXPECT_EQ(errors.all()[0].kind, c.kind) << c.track;
        EXPECT_EQ(errors.all()[0].path, c.path) << c.track;
    }
}

}  // namespace
}  // namespace tp
