#pragma once

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/JsonNode.h"

namespace tp {

// Reads the states of an animator from an object of state names, each an array of tracks:
//   { "Appear": [ { "target": "Body/Title", "property": "scale", "from": [1.3, 1.3, 1],
//                   "to": [1, 1, 1], "delay": 0, "duration": 0.3, "ease": "circOut" } ] }
// "property" is "scale" (a number or [x, y, z]), "opacity" (a number 0..1) or "position"
// ([x, y]); "from", "delay" (default 0) and "ease" (default "linear"; also "sineInOut",
// "circOut", "circIn") are optional. Targets are checked by the caller, which knows the tree.
std::vector<AnimationState> ReadAnimationStates(const JsonNode& statesObject);

}  // namespace tp
