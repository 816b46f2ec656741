/*
 * Flattens the layers behind each HUD text into one opaque colour and collects a warning for each
 * pair whose contrast is too low. Blending runs from the bottom up: the scene lies under a result
 * panel's body, and that blended body lies under the button and the percentage backings. The
 * in-game notices are blended straight over the scene. Findings gather in one Checker in the order
 * the checks run: win panel, lose panel, then the notices.
 */
#include "hud/HudContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Contrast.h"

namespace tp {

namespace {

glm::vec4 Over(glm::vec4 top, glm::vec4 under) {
    // The result is opaque, so it can serve as `under` for the next layer. White at alpha 0.25
    // over black gives a grey of 0.25; the alpha of `under` is ignored.
    return glm::vec4(glm::vec3(top) * top.a + glm::vec3(under) * (1.0f - top.a), 1.0f);
}

std::string Hex(glm::vec4 c) {
    const auto byte = [](float v) {
        // Clamping keeps each channel to two hex digits, which `out` is sized for: '#', six digits
        // and the terminator. 0.5 gives 127.5, rounds to 128 and prints as 80.
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return out;
}

struct Checker {
    std::vector<TextContrastWarning> out;

    void Check(const std::string& path, const std::string& what, glm::vec4 text,
               const std::string& behindName, glm::vec4 behind) {
        const float ratio = ContrastRatio(text, behind);
        // A ratio exactly at the limit passes. The message spells the limit out as 3:1, so it has
        // to change together with kLargeTextContrast.
        if (ratio >= kLargeTextContrast) return;
        char figure[16];
        std::snprintf(figure, sizeof figure, "%.1f", static_cast<double>(ratio));
        out.push_back({path, what + " " + Hex(text) + " on " + behindName + " " + Hex(behind) +
                                 " has a contrast of " + figure + ":1, below 3:1"});
    }
};

}  // namespace

std::vector<TextContrastWarning> TextContrastWarnings(const HudContent& hud,
                                                      const ColorDataMap& colors, glm::vec4 scene) {
    Checker c;
    for (const auto& [name, panel] :
         {std::pair<std::string, const HudResultPanel*>{"win", &hud.win},
          std::pair<std::string, const HudResultPanel*>{"lose", &hud.lose}}) {
        const std::string at = "/resultPanels/" + name;
        const glm::vec4 body = Over(panel->body.image.color, scene);
        c.Check(at + "/title", "the title", panel->title.text.color, "the panel", body);
        c.Check(at + "/nextButton/label", "the button's label", panel->nextButton.label.color,
                "the button", Over(panel->nextButton.image.color, body));
        const HudBarStyle& bar = panel->bars.bar;
        if (!bar.percent) continue;
        for (const auto& [color, data] : colors) {
            const std::string what = std::string(PlayerColorName(color)) + "'s percentage";
            if (bar.percentBacking) {
                glm::vec4 backing = MoreLegibleBacking(data.paintColor, bar.percentBacking->light,
                                                       bar.percentBacking->dark);
                // The light or dark choice gives the colour and the image gives the opacity, which
                // must be set before blending over the body.
                backing.a = bar.percentBacking->image.color.a;
                c.Check(at + "/bars/bar/percentBacking", what, data.paintColor, "its backing",
                        Over(backing, body));
            } else {
                c.Check(at + "/bars/bar/percent", what, data.paintColor, "the panel", body);
            }
        }
    }
    const HudInGame& g = hud.inGame;
    const glm::vec4 banner = Over(g.introBanner.notice.box.image.color, scene);
    c.Check("/inGame/introBanner/title", "the banner's title", g.introBanner.title.text.color,
            "the banner", banner);
    c.Check("/inGame/introBanner/task", "the banner's task", g.introBanner.task.text.color,
            "the banner", banner);
    c.Check("/inGame/tutorialMiss/message", "the tutorial message",
            g.tutorialMiss.message.text.color, "its box",
            Over(g.tutorialMiss.notice.box.image.color, scene));
    return c.out;
}

}  // namespace tp
