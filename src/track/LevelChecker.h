#pragma once

#include "engine/content/ContentErrors.h"
#include "engine/scene/Template.h"
#include "track/LevelFile.h"

namespace tp {

// Checks that need the built level: every start point's launch ray (from one unit behind it,
// along +z) and every tutorial point's must hit its track. Builds the level in a scratch engine.
void CheckLevelGeometry(const LevelFile& file, const Template& level, ContentErrors& errors);

// Warnings: content that plays but is most likely not what the designer meant (a start point in
// the player's colour, two start points on one spot, a start point on a junction point).
void WarnAboutLevel(const LevelFile& file, ContentErrors& errors);

}  // namespace tp
