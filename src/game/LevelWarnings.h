#pragma once

namespace tp {

struct ContentSet;
struct LevelFile;
class ContentErrors;

// Warnings about a level that plays but is hard to play or plays differently from how it reads:
// - a control point that lies within CheckToWpDistangce of another track's curve without a
//   junction to it (a meeting there branches onto that track, so a bridge would act as a joint).
void WarnLevel(const ContentSet& content, const LevelFile& level, ContentErrors& warnings);

}  // namespace tp
