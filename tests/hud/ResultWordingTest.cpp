/*
 * Checks how a result is put into words: the margin between the player and the best rival, the
 * title chosen from it and the name of the winner. Results are built by hand and shown on the win
 * and lose panels of a test HUD. A level must be initialised first, because its first colour is
 * the player the margin is measured for. The last test covers where colour names come from and
 * which entries are reported as errors.
 */
#include "hud/ResultWording.h"

#include <gtest/gtest.h>

#include <string>

#include "hud/HudTestSupport.h"
#include "hud/WinPanel.h"

namespace tp {
namespace {

using hudtest::Colors;

// A result in ascending order, winner last, as the match controller makes it.
ColorResultMap Result(std::initializer_list<std::pair<PlayerColor, float>> ascending) {
    ColorResultMap m;
    // Each colour's first value is its share relative to the winner's, which is the last in the
    // list: shares of 20 and 80 give 0.25 and 1. The list must therefore not be empty.
    for (const auto& [color, share] : ascending)
        m.Insert(color, PlayersProgressStatus(share / ascending.end()[-1].second, share));
    return m;
}

TEST(ResultWording, MarginIsThePlayersShareLessTheBestRivals) {
    using enum PlayerColor;
    EXPECT_FLOAT_EQ(
        ResultWording::Margin(Result({{RED, 13.9f}, {BLUE, 42.25f}, {ORANGE, 43.85f}}), ORANGE),
        43.85f - 42.25f);
    // The rival that counts is the largest, not the next one up: 13.9 - 43.9 = -30, and BLUE's
    // 42.2 plays no part.
    EXPECT_FLOAT_EQ(
        ResultWording::Margin(Result({{ORANGE, 13.9f}, {BLUE, 42.2f}, {RED, 43.9f}}), ORANGE),
        -30.0f);
    EXPECT_FLOAT_EQ(ResultWording::Margin(Result({{RED, 50.0f}, {ORANGE, 50.0f}}), ORANGE), 0.0f);
    // With no rival at all the margin is the player's whole share.
    EXPECT_FLOAT_EQ(ResultWording::Margin(Result({{ORANGE, 100.0f}}), ORANGE), 100.0f);
}

// The shipped panels pick the title from the margin and name the winner; "So close!" belongs
// to a narrow loss only.
TEST(ResultWording, TheShippedPanelsWordTheResultByItsMargin) {
    using enum PlayerColor;
    struct Case {
        ColorResultMap result;
        bool win;
        const char* title;
        const char* winner;
    };
    // The margins for ORANGE are 60, 9, 0, -9, -30 and -6. Those of 9 or less either way get the
    // narrow title, a tie shown as a win included; 60 and -30 get the plain one.
    const Case cases[] = {
        {Result({{RED, 20.0f}, {ORANGE, 80.0f}}), true, "Level complete!", "You win"},
        {Result({{RED, 45.5f}, {ORANGE, 54.5f}}), true, "Just made it!", "You win"},
        {Result({{RED, 50.0f}, {ORANGE, 50.0f}}), true, "Just made it!", "You win"},
        {Result({{ORANGE, 45.5f}, {RED, 54.5f}}), false, "So close!", "Red wins"},
        {Result({{ORANGE, 13.9f}, {BLUE, 42.2f}, {RED, 43.9f}}), false, "Not this time",
         "Red wins"},
        {Result({{BLUE, 12.0f}, {ORANGE, 41.0f}, {GREEN, 47.0f}}), false, "So close!",
         "Green wins"},
    };
    hudtest::HudScene scene(hudtest::TestHud());
    const ColorDataMap colors = Colors({ORANGE, RED, BLUE, GREEN});
    const SessionInfoData data = hudtest::Session(2, colors, 2);
    // All cases share one scene, so each result also has to replace the words left on the panel by
    // an earlier one.
    for (const Case& c : cases) {
        scene.ui().OnLevelInit(data, data.playerProgress);
        scene.ui().OnFinish(c.win, c.result);
        const WinPanel& panel = c.win ? *scene.ui().winPanel : *scene.ui().LosePanel;
        ASSERT_NE(panel.words, nullptr);
        EXPECT_EQ(panel.words->title->text, c.title) << c.winner;
        ASSERT_NE(panel.words->winner, nullptr);
        EXPECT_EQ(panel.words->winner->text, c.winner) << c.title;
    }
}

// Margins are measured against the level's player, who need not be orange, and a result
// within the threshold but of a panel without a narrow title keeps the authored title.
TEST(ResultWording, ThePlayerIsTheLevelsFirstColour) {
    using enum PlayerColor;
    hudtest::HudScene scene(hudtest::TestHud());
    WinPanel& lose = *scene.ui().LosePanel;
    const SessionInfoData data = hudtest::Session(0, Colors({BLUE, ORANGE}), 1);
    scene.ui().OnLevelInit(data, data.playerProgress);
    // BLUE is the player here, so the margin is 48 - 52 = -4, a narrow loss. Measured for ORANGE
    // it would be 4.
    lose.OnWin(Result({{BLUE, 48.0f}, {ORANGE, 52.0f}}));
    EXPECT_EQ(lose.words->title->text, "So close!");
    EXPECT_EQ(lose.words->winner->text, "Orange wins");
    // The margin stays at -4 below; only the missing narrow title makes the panel fall back.
    lose.words->narrowTitle.clear();
    lose.OnWin(Result({{BLUE, 48.0f}, {ORANGE, 52.0f}}));
    EXPECT_EQ(lose.words->title->text, "Not this time");
}

TEST(ResultWording, ColourNamesComeFromTheFileOrTheValueName) {
    ContentErrors errors;
    // RED is a valid override, TEAL is not a known colour and BLUE has a number where a text
    // belongs.
    nlohmann::json json = nlohmann::json::parse(R"({"resultPanels": {
        "colorNames": {"RED": "Crimson", "TEAL": "Teal", "BLUE": 3}}})");
    const HudContent c = ParseHudContent(json, TP_SOURCE_CONTENT_DIR, "hud.json", errors);
    EXPECT_EQ(c.colorNames[static_cast<std::size_t>(PlayerColor::RED)], "Crimson");
    // VIOLET is not in the file, so its name is made from the value's own name.
    EXPECT_EQ(c.colorNames[static_cast<std::size_t>(PlayerColor::VIOLET)], "Violet");
    const std::string report = errors.ToString();
    // Both bad entries are reported, so parsing goes on after the first one.
    EXPECT_NE(report.find("/resultPanels/colorNames/TEAL"), std::string::npos) << report;
    EXPECT_NE(report.find("/resultPanels/colorNames/BLUE"), std::string::npos) << report;
}

}  // namespace
}  // namespace tp
