#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "hud/HudContent.h"
#include "shared/ColorMaps.h"

namespace tp {

// Texts of the HUD that sit on a panel of their own, checked for legibility: each text colour
// against the colour drawn behind it (translucent backings blended over what is under them).
// One line per pair below WCAG's 3:1 for large text, naming the place (the JSON path in
// hud.json), both colours and the
// ratio; the percentages are checked in every colour of `colors`. `scene` is the colour under
// the in-game notices (the background's).
struct TextContrastWarning {
    std::string path;     // JSON pointer in hud.json of the text (or of its backing)
    std::string message;  // "BLACK's percentage #26333A on the panel #1F2740 has a contrast
                          // of 1.3:1, below 3:1"
};

[[nodiscard]] std::vector<TextContrastWarning> TextContrastWarnings(const HudContent& hud,
                                                                    const ColorDataMap& colors,
                                                                    glm::vec4 scene);

}  // namespace tp
