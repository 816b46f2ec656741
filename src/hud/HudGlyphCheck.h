#pragma once

#include <string>

#include "engine/content/ContentErrors.h"
#include "hud/HudContent.h"

namespace tp {

// Warns of every character of an authored text in hud.json that its font has no glyph for (it
// would show as the font's fallback box), and of a character of the texts the game writes
// itself ("Level 3", "LEVEL 3", "12.5%" with either decimal separator) that a font lacks. The
// browser build packs fonts cut down to these texts, so this also tells what it would miss.
void CheckHudGlyphs(const std::string& contentDir, const HudContent& hud, ContentErrors& errors);

}  // namespace tp
