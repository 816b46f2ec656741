#pragma once

#include "platform/content/ContentErrors.h"
#include "platform/engine/Template.h"
#include "track/LevelFile.h"

namespace tp {

// Checks that need the built level: every start point's launch ray (from one unit behind it,
// along +z) and every tutorial point's must hit its track. Builds the level in a scratch engine.
void CheckLevelGeometry(const LevelFile& file, const Template& level, ContentErrors& errors);

}  // namespace tp
