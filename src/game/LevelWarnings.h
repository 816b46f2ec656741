#pragma once

#include <optional>

namespace tp {

struct ContentSet;
struct GameContent;
struct LevelFile;
class ContentErrors;

// A finger is this wide, in points (about 9 mm); the reference phone is this many points wide.
inline constexpr float kFingerPoints = 44.0f;
inline constexpr float kReferencePhonePoints = 390.0f;

// One finger in world units at the track plane, through the content's camera on its reference
// screen.
[[nodiscard]] float FingerWorldUnits(const GameContent& game);
// One finger in world units at `level`'s tracks on the reference phone (390x844@3), through the
// camera as the game frames that level there.
[[nodiscard]] float FramedFingerWorldUnits(const ContentSet& content, const LevelFile& level);

// Warnings about a level that plays but is hard to play or plays differently from how it reads:
// - a control point that lies within CheckToWpDistance of another track's curve without a
//   junction to it (a meeting there branches onto that track, so a bridge would act as a joint);
// - the finger rules on the reference phone (its width kReferencePhonePoints): a track takes
//   touches at least a finger across (the wider of width and hitWidth), and two tracks are at
//   least a finger apart, centre line to centre line, except around the spots where they join
//   or cross (within two fingers of them, fingers of the authored view at the least).
// `finger`: a finger's world units for this level (FramedFingerWorldUnits, as check measures);
// none takes FingerWorldUnits, the authored camera's, as the level generator does.
void WarnLevel(const ContentSet& content, const LevelFile& level, ContentErrors& warnings,
               std::optional<float> finger = std::nullopt);

}  // namespace tp
