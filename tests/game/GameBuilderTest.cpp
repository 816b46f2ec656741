#include "game/GameBuilder.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/Engine.h"
#include "game/ClickController.h"
#include "game/GameContent.h"

namespace tp {
namespace {

// A store the test keeps reading after the engine took it: what a player's saved game holds.
class SavedGame final : public PreferenceStore {
public:
    explicit SavedGame(MemoryPreferenceStore& values) : values_(values) {}
    [[nodiscard]] int GetInt(std::string_view key, int fallback) const override {
        return values_.GetInt(key, fallback);
    }
    void SetInt(std::string_view key, int value) override { values_.SetInt(key, value); }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return values_.HasKey(key); }

private:
    MemoryPreferenceStore& values_;
};

class GameBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentErrors errors;
        content = LoadContent(TP_FIXTURES_DIR, errors);
        ASSERT_TRUE(errors.empty()) << errors.ToString();
        ASSERT_GE(content.levels.size(), 3u);
    }
    ContentSet content;
};

// Where the first match starts, and what is left of the saved counter: a one-level run and a
// try at a chosen place count on their own and never move the player's place in the sequence.
TEST_F(GameBuilderTest, TheRunStartsWhereItsOptionsSayAndOneLevelLeavesTheSavedCounter) {
    struct Case {
        const char* name;
        bool oneLevel;
        std::optional<int> levelIndex;
        bool keepSaved;
        int playedCounter;
        int savedAfter;
    };
    constexpr int kSaved = 2;
    const Case cases[] = {
        {"the saved place", false, std::nullopt, false, kSaved, kSaved},
        {"a chosen place, saved", false, 1, false, 1, 1},
        {"a try at a chosen place", false, 1, true, 1, kSaved},
        {"one level from its start", true, std::nullopt, false, 0, kSaved},
        {"one level at a chosen counter", true, 1, false, 1, kSaved},
    };
    for (const Case& c : cases) {
        MemoryPreferenceStore saved;
        saved.SetInt("level", kSaved);
        Engine engine;
        engine.log().SetEchoToStderr(false);
        GameServices services;
        services.prefs = std::make_unique<SavedGame>(saved);
        SceneOptions options;
        if (c.oneLevel) options.onlyLevel = content.levels[0];
        auto scene = BuildGame(engine, content, std::move(services), options,
                               {.levelIndex = c.levelIndex, .keepSaved = c.keepSaved});
        ASSERT_NE(scene, nullptr) << c.name;
        engine.Frame();
        EXPECT_EQ(scene->controller().levelCount, c.playedCounter) << c.name;
        EXPECT_EQ(saved.GetInt("level", -1), c.savedAfter) << c.name;
    }
}

// The services handed in are the ones the game then uses; the rest stay the engine's own.
TEST_F(GameBuilderTest, TheGameUsesTheServicesItIsGiven) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    AnalyticsClient& ownAnalytics = engine.analytics();
    GameServices services;
    auto audio = std::make_unique<NullAudio>(engine.time());
    AudioOutput* given = audio.get();
    services.audio = std::move(audio);
    auto scene = BuildGame(engine, content, std::move(services), SceneOptions{});
    engine.Frame();
    EXPECT_EQ(&engine.audio(), given);
    EXPECT_EQ(&engine.analytics(), &ownAnalytics);
    // The first level's start was reported to the engine's own client.
    ASSERT_FALSE(engine.analytics().reported().empty());
    EXPECT_EQ(engine.analytics().reported().front().name, "level_start");
    EXPECT_TRUE(engine.social().IsInitialized());
}

}  // namespace
}  // namespace tp
