#include "hud/HudContrast.h"

#include <gtest/gtest.h>

#include "engine/ui/Contrast.h"
#include "game/GameContent.h"

namespace tp {
namespace {

// WCAG's own figures: black on white is 21:1, a colour on itself 1:1, and mid grey #777777 on
// white about 4.48:1.
TEST(Contrast, MatchesTheWcagFormula) {
    const glm::vec4 white(1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(ContrastRatio(black, white), 21.0f, 1e-4f);
    EXPECT_NEAR(ContrastRatio(white, black), 21.0f, 1e-4f);
    EXPECT_NEAR(ContrastRatio(white, white), 1.0f, 1e-6f);
    const glm::vec4 grey(0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1.0f);
    EXPECT_NEAR(ContrastRatio(grey, white), 4.48f, 0.01f);
    EXPECT_EQ(MoreLegibleBacking(grey * 0.2f, white, black), white);
    EXPECT_EQ(MoreLegibleBacking(glm::vec4(0.9f, 0.9f, 0.2f, 1.0f), white, black), black);
}

TEST(HudContrast, TheShippedHudReadsInEveryColour) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    const auto warnings = TextContrastWarnings(content.hud, content.game.playerMaterial,
                                               content.game.look.backgroundTop);
    for (const TextContrastWarning& w : warnings) ADD_FAILURE() << w.path << ": " << w.message;
}

// Without its backing, a dark colour's percentage vanishes on the dark panel: the warning names
// the place, the colour and the panel's colour.
TEST(HudContrast, AFaintTextIsNamedWithBothColours) {
    ContentErrors errors;
    ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    content.hud.win.bars.bar.percentBacking.reset();
    const auto warnings = TextContrastWarnings(content.hud, content.game.playerMaterial,
                                               content.game.look.backgroundTop);
    bool black = false;
    for (const TextContrastWarning& w : warnings) {
        EXPECT_EQ(w.path, "/resultPanels/win/bars/bar/percent") << w.message;
        EXPECT_NE(w.message.find("below 3:1"), std::string::npos) << w.message;
        if (w.message.find("BLACK's percentage #26333A on the panel #1F2740") != std::string::npos)
            black = true;
    }
    EXPECT_TRUE(black);
}

}  // namespace
}  // namespace tp
