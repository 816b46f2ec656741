#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/render/ColorVision.h"
#include "game/GameContent.h"

namespace tp {
namespace {

// Every two colours that a shipped level puts in play together, and each of them against the
// unpainted road, are told apart at a glance by everyone, colour-blind players included.
TEST(PlayerColorLook, ColoursInPlayTogetherStayApartForColourBlindPlayers) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    std::set<std::pair<PlayerColor, PlayerColor>> together;
    std::set<PlayerColor> used;
    for (const LevelFile& level : content.levelFiles) {
        std::set<PlayerColor> inPlay{level.playerColor};
        for (const LevelFile::StartPoint& s : level.startPoints) inPlay.insert(s.color);
        for (PlayerColor a : inPlay) {
            used.insert(a);
            for (PlayerColor b : inPlay)
                if (a < b) together.emplace(a, b);
        }
    }
    ASSERT_GE(together.size(), 10u);  // the shipped levels bring five colours together

    const auto& colors = content.game.playerMaterial;
    const auto trail = [&](PlayerColor c) { return glm::vec3(colors.At(c).mat->color); };
    const glm::vec3 road(content.game.look.track->color);
    constexpr double kApart = 20.0;  // CIEDE2000
    for (ColorVision vision : {ColorVision::Normal, ColorVision::Deuteranopia,
                               ColorVision::Protanopia, ColorVision::Tritanopia}) {
        for (PlayerColor c : used)
            EXPECT_GE(SeenDifference(trail(c), road, vision), kApart)
                << PlayerColorName(c) << " on the road, vision " << static_cast<int>(vision);
        for (const auto& [a, b] : together)
            EXPECT_GE(SeenDifference(trail(a), trail(b), vision), kApart)
                << PlayerColorName(a) << " and " << PlayerColorName(b) << ", vision "
                << static_cast<int>(vision);
    }
}

}  // namespace
}  // namespace tp
