#pragma once

#include "shared/OrderedMap.h"
#include "shared/PlayerColor.h"
#include "shared/PlayerData.h"
#include "shared/PlayerProgress.h"
#include "shared/PlayersProgressStatus.h"

namespace tp {

// Colour maps keep insertion order: the player's colour first, then the level's colours in
// first-occurrence order. Ties of the result and the assignment of bars follow that order.
using ColorDataMap = OrderedMap<PlayerColor, PlayerData>;
using ColorProgressMap = OrderedMap<PlayerColor, PlayerProgress>;
using ColorResultMap = OrderedMap<PlayerColor, PlayersProgressStatus>;

}  // namespace tp
