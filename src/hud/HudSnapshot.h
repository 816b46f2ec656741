#pragma once

#include <nlohmann/json.hpp>

namespace tp {

class SoundSwitch;
class UiManager;

// The HUD's state as the player would read it, for the headless runner's JSON:
//   levelLabel       the level label's text
//   hintVisible      whether the first-level hint shows
//   dots             each dot: visible, opacity (its inner part's, 0..1)
//   bars             each in-game bar in play, in bar order: color (name), fill (0..1)
//   resultPanel      "win", "lose" or "none"
//   resultBars       each bar in play of the showing result panel: color, fill, percent (text);
//                    empty when none shows
//   errorMarker      visible, message, position ([x, y], the touch plane's local units)
//   tutorialMarkers  each marker: visible
//   soundSwitch      visible, on, label (its text); only when a switch is given
// Numbers are the shortest decimals that read back as the same 32-bit floats.
[[nodiscard]] nlohmann::ordered_json HudSnapshot(const UiManager& ui,
                                                 const SoundSwitch* soundSwitch = nullptr);

}  // namespace tp
