#pragma once

#include <array>
#include <cstddef>

namespace tp {

// Moments of a match the player hears and feels, raised by the match controller and the HUD.
enum class FeedbackEvent {
    LevelStart,    // a level started or was replayed (after the HUD's level start)
    PointPlaced,   // an accepted touch: a start point went down (Hit, HitTutorial)
    PressRefused,  // a refused touch: too close, off the track, a tutorial miss
    Launch,        // the last point went down and the painters leave
    Junction,      // a ball closed a junction's portal and branched onto the tracks there
    MatchEnd,      // the frame the result was decided
    WinPanel,      // the result panel of a win appears
    LosePanel,     // the result panel of a loss appears
    Star,          // one earned star pops in on the result panel
};

inline constexpr std::size_t kFeedbackEventCount = 9;

// The sound cue of each event, as named in content/sound.json; nullptr: the event has none.
inline constexpr std::array<const char*, kFeedbackEventCount> kFeedbackCueNames = {
    nullptr, "placed", "refused", "launch", "junction", "matchEnd", "win", "lose", "star"};

}  // namespace tp
