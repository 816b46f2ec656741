#pragma once

#include <vector>

#include "shared/PlayerProgress.h"

namespace tp {

// Sorts records ascending by progress. Equal values keep their insertion order, except where
// the three-record exchange network moves them: that treatment of ties decides the winner.
void SortByProgress(std::vector<PlayerProgress>& records);

// The in-game bar fill of sorted record i: absolute (100 units make a full bar) while the
// leader has fewer than 100 units, then relative to the leader, whose bar is full.
float BarValue(const std::vector<PlayerProgress>& sorted, std::size_t i);

// The share in percent of each sorted record, in single precision: each divided by allPoints
// and times 100, summed from the largest down, and the rounding gap to 100 added to the
// smallest. With allPoints 0 the last (winner) gets 100 and every other 0.
std::vector<float> SharesOf(const std::vector<PlayerProgress>& sorted, float allPoints);
// The same into `shares`, keeping its storage.
void SharesOf(const std::vector<PlayerProgress>& sorted, float allPoints,
              std::vector<float>& shares);

}  // namespace tp
