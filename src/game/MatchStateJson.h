#pragma once

#include <nlohmann/json.hpp>

namespace tp {

class ClickController;

// Appends the state of the match under way to a document, as both the simulator's document and
// the browser's test hook show it (the browser test compares the two): "units" (per colour, in
// the colour map's order), "allPoints", then "result" (colour, share and bar per colour, best
// first) and "win", both null until the match is over.
void WriteMatchState(const ClickController& controller, nlohmann::ordered_json& doc);

}  // namespace tp
