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
[[nodiscard]] std::vector<std::string> TextContrastWarnings(const HudContent& hud,
                                                            const ColorDataMap& colors,
                                                            glm::vec4 scene);

}  // namespace tp
