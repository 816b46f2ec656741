#include "game/GameFeedback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/ClickController.h"
#include "game/Finish.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "game/StarTracker.h"
#include "hud/HudNotice.h"
#include "hud/HudSnapshot.h"
#include "hud/InGamePanel.h"
#include "hud/LevelIntroBanner.h"
#include "hud/SoundSwitch.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/UiManager.h"
#include "hud/WrongTouchIndicator.h"
#include "support/MatchHarness.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

MatchOptions Options(std::vector<TapSpec> taps, std::optional<int> levelIndex = std::nullopt) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.levelIndex = levelIndex;
    o.frames = 1200;
    EXPECT_EQ(ParseTaps(taps, o.taps), "");
    return o;
}

const NullAudio& Audio(ScriptedMatch& m) {
    return dynamic_cast<const NullAudio&>(m.engine().audio());
}
const NullHaptics& Haptic(ScriptedMatch& m) {
    return dynamic_cast<const NullHaptics&>(m.engine().haptics());
}

// Each cue played, as (frame, cue name), in play order.
std::vector<std::pair<int, std::string>> Played(ScriptedMatch& m) {
    std::vector<std::pair<int, std::string>> out;
    for (const NullAudio::Played& p : Audio(m).played())
        out.emplace_back(p.frame, std::string(Audio(m).CueName(p.cue)));
    return out;
}

void RunToEnd(ScriptedMatch& m) {
    while (m.Step()) {
    }
}

// The cues of a whole match, each on the frame of its event: the accepted press and the launch
// on the press's frame, the end on the deciding frame, the panel's cue when it appears.
TEST(GameFeedback, EachCuePlaysOnTheFrameOfItsEvent) {
    ScriptedMatch match(Options({{false, "3,3@2"}, {true, "line:4.5@5"}}));
    ASSERT_TRUE(match.Start());
    RunToEnd(match);
    const MatchReport report = match.Report();
    ASSERT_EQ(report.exitCode, 0);
    ASSERT_EQ(report.document["touches"][0]["outcome"], "OutOfLine");
    const ClickController& c = match.scene().controller();
    const std::string panel = report.document["win"].get<bool>() ? "win" : "lose";
    const std::vector<std::pair<int, std::string>> expected{{2, "refused"},
                                                            {5, "placed"},
                                                            {5, "launch"},
                                                            {c.gameOverFrame(), "matchEnd"},
                                                            {c.resultShownFrame(), panel}};
    std::vector<std::pair<int, std::string>> played = Played(match);
    // After a win's panel, one cue per star as it pops in, one after the other.
    const int stars = panel == "win" ? match.scene().stars().last()->earned : 0;
    ASSERT_EQ(played.size(), expected.size() + static_cast<std::size_t>(stars));
    for (std::size_t i = expected.size(); i < played.size(); ++i) {
        EXPECT_EQ(played[i].second, "star");
        EXPECT_GT(played[i].first, played[i - 1].first);
    }
    played.resize(expected.size());
    EXPECT_EQ(played, expected);
    // The refused press pulsed once.
    EXPECT_EQ(Haptic(match).count() - (panel == "win" ? 1 : 0), 1);
}

// Balls branch at junctions: a cue for it, at most once a frame, while balls run.
TEST(GameFeedback, JunctionsPlayTheirCueAtMostOncePerFrame) {
    ScriptedMatch match(Options({{true, "main:1@3"}, {true, "main:5@9"}, {true, "up:1@15"}}, 1));
    ASSERT_TRUE(match.Start());
    RunToEnd(match);
    const ClickController& c = match.scene().controller();
    ASSERT_GT(c.gameOverFrame(), 0);
    int junctions = 0, lastFrame = -1;
    for (const auto& [frame, cue] : Played(match)) {
        if (cue != "junction") continue;
        ++junctions;
        EXPECT_GT(frame, lastFrame) << "one junction cue a frame";
        EXPECT_GE(frame, c.launchFrame());
        EXPECT_LE(frame, c.gameOverFrame());
        lastFrame = frame;
    }
    EXPECT_GT(junctions, 0);
}

// The cues stay out of the match document: a silent run documents the same match.
TEST(GameFeedback, SoundOffChangesNothingOfTheMatchDocument) {
    const test::TempFolder folder;
    const fs::path& dir = folder.path();
    std::ofstream(dir / "prefs.json") << R"({"level": 0, "sound": 0})";
    MatchOptions quiet = Options({{true, "line:4.5@2"}});
    quiet.prefsFile = (dir / "prefs.json").string();
    ScriptedMatch silent(quiet);
    ASSERT_TRUE(silent.Start());
    RunToEnd(silent);
    ScriptedMatch loud(Options({{true, "line:4.5@2"}}));
    ASSERT_TRUE(loud.Start());
    RunToEnd(loud);
    EXPECT_TRUE(Audio(silent).played().empty());
    EXPECT_FALSE(Audio(loud).played().empty());
    EXPECT_EQ(Haptic(silent).count(), 0) << "vibration goes off with the sound";
    nlohmann::ordered_json a = silent.Report().document, b = loud.Report().document;
    EXPECT_EQ(a["hud"]["soundSwitch"]["on"], false);
    EXPECT_EQ(a["hud"]["soundSwitch"]["label"], "Sound: off");
    EXPECT_EQ(b["hud"]["soundSwitch"]["on"], true);
    a.erase("hud");
    b.erase("hud");
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

// A press on the switch is the HUD's: no touch, the cues go quiet, and the preference "sound"
// is stored beside "level" without touching it.
TEST(GameFeedback, TheSoundSwitchTakesItsPressAndKeepsItsOwnPreference) {
    const test::TempFolder folder;
    const fs::path& dir = folder.path();
    std::ofstream(dir / "prefs.json") << R"({"level": 1})";
    MatchOptions o = Options({});
    o.prefsFile = (dir / "prefs.json").string();
    o.frames = 400;
    ScriptedMatch match(o);
    ASSERT_TRUE(match.Start());
    ASSERT_TRUE(match.Step());
    SoundSwitch& sw = *match.scene().hud().soundSwitch;
    ASSERT_TRUE(sw.isOn());
    const glm::vec2 at = sw.gameObject().GetComponent<RectTransform>()->ScreenRect().center();
    match.engine().input().QueuePress(at);
    ASSERT_TRUE(match.Step());
    EXPECT_FALSE(sw.isOn());
    EXPECT_TRUE(match.Report().document["touches"].empty()) << "the switch's press is no touch";
    const nlohmann::json stored = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
    EXPECT_EQ(stored.value("sound", -1), 0);
    EXPECT_EQ(stored.value("level", -1), 1);
    EXPECT_TRUE(Audio(match).muted());

    // A later run starts silent, on the stored level.
    ScriptedMatch again(o);
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.Step());
    EXPECT_FALSE(again.scene().hud().soundSwitch->isOn());
    EXPECT_EQ(again.scene().controller().levelCount, 1);
    fs::remove_all(dir);
}

// The banner names the level and the task at each level start, takes no presses and is gone
// within 1.5 s.
TEST(GameFeedback, TheIntroBannerNamesTheLevelAndFadesWithoutTakingPresses) {
    struct Case {
        int level;
        std::string title;
        std::string task;
    };
    for (const Case& k :
         {Case{0, "Line", "Place 1 start point"}, Case{1, "Network", "Place 2 start points"}}) {
        MatchOptions o = Options({}, k.level);
        o.frames = 200;
        ScriptedMatch match(o);
        ASSERT_TRUE(match.Start());
        ASSERT_TRUE(match.Step());
        const LevelIntroBanner& banner = *match.scene().hud().introBanner;
        EXPECT_TRUE(banner.gameObject().activeInHierarchy());
        EXPECT_EQ(banner.title->text, k.title);
        EXPECT_EQ(banner.task->text, k.task);
        const glm::vec2 middle =
            banner.gameObject().GetComponent<RectTransform>()->ScreenRect().center();
        EXPECT_FALSE(match.scene().hud().input->TakesPress(middle));
        while (match.frame() < 1 + 90) ASSERT_TRUE(match.Step());
        EXPECT_FALSE(banner.gameObject().activeInHierarchy()) << "gone after 1.5 s";
    }
}

// A tutorial miss: its own message and the pulse, the error marker stays hidden.
TEST(GameFeedback, ATutorialMissShowsItsMessageAndNotTheErrorMarker) {
    ScriptedMatch match(Options({{true, "line:1@3"}}, 2));
    ASSERT_TRUE(match.Start());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(match.Step());
    const MatchReport report = match.Report();
    ASSERT_EQ(report.document["touches"][0]["outcome"], "MissTutorial");
    EXPECT_FALSE(report.document["hud"]["errorMarker"]["visible"]);
    const HudNotice& miss = *match.scene().hud().tutorialMiss;
    EXPECT_TRUE(miss.gameObject().activeInHierarchy());
    EXPECT_EQ(Played(match), (std::vector<std::pair<int, std::string>>{{3, "refused"}}));
    while (match.frame() < 3 + 120) ASSERT_TRUE(match.Step());
    EXPECT_FALSE(miss.gameObject().activeInHierarchy());
}

// A win: the finish effects on the deciding frame, in the player's colour, and the celebration
// with the win panel.
TEST(GameFeedback, AWinCelebratesInThePlayersColour) {
    ScriptedMatch match(Options({{true, "line:4.5@2"}}));
    ASSERT_TRUE(match.Start());
    const ClickController& c = match.scene().controller();
    const Finish* finish = c.finish;
    ASSERT_FALSE(finish->finishPs.empty());
    std::vector<const ParticleSystem*> celebration;
    for (const ParticleSystem* ps : match.scene().feedback().celebration) celebration.push_back(ps);
    ASSERT_FALSE(celebration.empty());
    while (c.gameOverFrame() == 0 && match.Step()) {
    }
    ASSERT_TRUE(c.lastWin()) << "the fixture's line match is a win";
    const glm::vec4 paint = c.playerMaterial.At(c.playerColor).paintColor;
    for (const ParticleSystem* ps : finish->finishPs) {
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_EQ(ps->startColor, paint);
    }
    for (const ParticleSystem* ps : celebration) EXPECT_FALSE(ps->isAlive());
    while (c.resultShownFrame() == 0 && match.Step()) {
    }
    for (const ParticleSystem* ps : celebration) {
        EXPECT_TRUE(ps->isAlive());
        EXPECT_EQ(ps->startColor, paint);
    }
    EXPECT_EQ(Haptic(match).firstPulses().back(), 60) << "the win's pattern";
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

// The first level's hint fades out over 0.4 s once its point is down, but stays shown (the
// document's hintVisible keeps its rule), and is back at full strength on a replay.
TEST(GameFeedbackHint, TheFirstLevelsHintFadesOnceUsedAndComesBackOnAReplay) {
    test::MatchHarness m(0);
    m.Frame();
    CanvasGroup& hint = *m.scene->hud().firstHint;
    ASSERT_TRUE(hint.gameObject().activeInHierarchy());
    EXPECT_EQ(hint.alpha, 1.0f);
    m.PressTrack("line", 4.5f);
    m.Frame(12);
    EXPECT_GT(hint.alpha, 0.0f);
    EXPECT_LT(hint.alpha, 1.0f);
    m.Frame(20);
    EXPECT_EQ(hint.alpha, 0.0f);
    EXPECT_TRUE(HudSnapshot(m.scene->ui())["hintVisible"].get<bool>());
    ASSERT_TRUE(m.RunUntilOver());
    m.c().Restart();
    m.Frame();
    EXPECT_EQ(hint.alpha, 1.0f);
}

}  // namespace
}  // namespace tp
