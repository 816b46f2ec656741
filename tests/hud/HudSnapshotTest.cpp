/*
 * Drives a whole HUD through UiManager and compares the JSON that HudSnapshot reads from it. The
 * first test plays a level in order: start, touches, live progress, a won finish. The second reads
 * the HUD before a level has started, then loses a match on the same scene. Fills and percentages
 * are animated, so frames are run before a snapshot that expects their final values.
 */
#include "hud/HudSnapshot.h"

#include <gtest/gtest.h>

#include "hud/HudTestSupport.h"

namespace tp {
namespace {

using hudtest::ScreenOf;
using json = nlohmann::ordered_json;

TEST(HudSnapshot, ReadsWhatThePlayerSees) {
    hudtest::HudScene scene(hudtest::TestHud());
    const ColorDataMap colors =
        hudtest::Colors({PlayerColor::ORANGE, PlayerColor::RED, PlayerColor::BLUE});
    const SessionInfoData data = hudtest::Session(
        2, colors, 3,
        {TouchIndicatorInfo(ScreenOf({-300, 0}), 1), TouchIndicatorInfo(ScreenOf({300, 0}), 2)});
    UiManager& ui = scene.ui();
    ui.OnLevelInit(data, data.playerProgress);
    // The accepted touch on number 1 empties the first dot and leaves only the second tutorial
    // marker showing.
    ui.OnTouch(PlayerPointPlacedType::HitTutorial, TouchIndicatorInfo(ScreenOf({-300, 0}), 1));
    // ScreenOf turns -800 into pixel 540 - 400 = 140, and the snapshot must give back -800, in the
    // touch plane's own units.
    ui.OnTouch(PlayerPointPlacedType::OutOfLine, TouchIndicatorInfo(ScreenOf({-800, 0}), -1));
    ui.CalculateProgress(PlayerColor::ORANGE, 0.5f);
    ui.CalculateProgress(PlayerColor::RED, 0.25f);
    ui.CalculateProgress(PlayerColor::BLUE, 0.1f);
    // 12 frames are 0.2 s, the length of a live fill, so the in-game bars reach their targets
    // before the finish.
    scene.Frames(12);
    ColorResultMap result;
    // 52.25 is an exact tie in binary and goes to the even tenth, 52.2%.
    result.Insert(PlayerColor::ORANGE, PlayersProgressStatus(1.0f, 52.25f));
    result.Insert(PlayerColor::RED, PlayersProgressStatus(0.5f, 26.125f));
    result.Insert(PlayerColor::BLUE, PlayersProgressStatus(0.4f, 21.625f));
    ui.OnFinish(true, result);
    scene.Frames(78);  // 1.3 s: the count-up has finished

    const json expected = json::parse(R"({
      "levelLabel": "Level 3",
      "hintVisible": false,
      "dots": [{"visible": true, "opacity": 0}, {"visible": true, "opacity": 1},
               {"visible": true, "opacity": 1}, {"visible": false, "opacity": 1},
               {"visible": false, "opacity": 1}],
      "bars": [{"color": "ORANGE", "fill": 0.5}, {"color": "RED", "fill": 0.25},
               {"color": "BLUE", "fill": 0.1}],
      "resultPanel": "win",
      "resultBars": [{"color": "ORANGE", "fill": 1, "percent": "52.2%"},
                     {"color": "RED", "fill": 0.5, "percent": "26.1%"},
                     {"color": "BLUE", "fill": 0.4, "percent": "21.6%"}],
      "errorMarker": {"visible": true, "message": "Tap on a track", "position": [-800, 0]},
      "tutorialMarkers": [{"visible": false}, {"visible": true}, {"visible": false}]
    })");
    const json got = HudSnapshot(ui);
    // ordered_json keeps its keys in the order written, so the order of the fields is compared
    // too.
    EXPECT_EQ(got, expected) << got.dump(2);
    // Floats are written as their shortest decimals.
    EXPECT_NE(got.dump().find("\"fill\":0.1}"), std::string::npos) << got.dump();
}

TEST(HudSnapshot, BeforeTheFirstLevelNothingIsInPlay) {
    hudtest::HudScene scene(hudtest::TestHud());
    const json got = HudSnapshot(scene.ui());
    EXPECT_EQ(got["bars"], json::array());
    EXPECT_EQ(got["resultPanel"], "none");
    EXPECT_EQ(got["resultBars"], json::array());
    EXPECT_EQ(got["errorMarker"]["visible"], false);
    // Markers and dots are listed as built, three and five in TestHud, even with no level running.
    EXPECT_EQ(got["tutorialMarkers"].size(), 3u);
    EXPECT_EQ(got["dots"].size(), 5u);

    // A lost match shows the other panel.
    const SessionInfoData data = hudtest::Session(0, hudtest::Colors({PlayerColor::GREEN}), 1);
    scene.ui().OnLevelInit(data, data.playerProgress);
    ColorResultMap result;
    result.Insert(PlayerColor::GREEN, PlayersProgressStatus(1.0f, 100.0f));
    scene.ui().OnFinish(false, result);
    scene.Frames(78);
    const json lost = HudSnapshot(scene.ui());
    EXPECT_EQ(lost["resultPanel"], "lose");
    EXPECT_EQ(lost["resultBars"],
              json::parse(R"([{"color": "GREEN", "fill": 1, "percent": "100%"}])"));
    EXPECT_EQ(lost["hintVisible"], true);
    EXPECT_EQ(lost["levelLabel"], "Level 1");
}

}  // namespace
}  // namespace tp
