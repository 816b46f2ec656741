#include <gtest/gtest.h>

#include "engine/render/ColorVision.h"
#include "game/GameContent.h"

namespace tp {
namespace {

// The eight trail colours of the shipped content are told apart at a glance by everyone,
// colour-blind players included, and each stands out from the unpainted road.
TEST(PlayerColorLook, ShippedColoursStayApartForColourBlindPlayers) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    const auto& colors = content.game.playerMaterial;
    ASSERT_EQ(colors.size(), 8u);
    const glm::vec3 road(content.game.look.track->color);
    constexpr float kApart = 20.0f;  // CIE76
    for (ColorVision vision :
         {ColorVision::Normal, ColorVision::Deuteranopia, ColorVision::Protanopia}) {
        const auto seen = [&](glm::vec3 c) { return SimulateColorVision(c, vision); };
        for (auto a = colors.begin(); a != colors.end(); ++a) {
            const glm::vec3 ca(a->value().mat->color);
            EXPECT_GE(PerceivedDistance(seen(ca), seen(road)), kApart)
                << PlayerColorName(a->key()) << " on the road, vision " << static_cast<int>(vision);
            for (auto b = std::next(a); b != colors.end(); ++b) {
                const glm::vec3 cb(b->value().mat->color);
                EXPECT_GE(PerceivedDistance(seen(ca), seen(cb)), kApart)
                    << PlayerColorName(a->key()) << " and " << PlayerColorName(b->key())
                    << ", vision " << static_cast<int>(vision);
            }
        }
    }
}

}  // namespace
}  // namespace tp
