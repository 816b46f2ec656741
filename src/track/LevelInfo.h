#pragma once

#include <optional>
#include <vector>

#include "shared/PlayerColor.h"

namespace tp {

class SplineContainer;
class StartPoint;
class TutorialPoint;

// The content of one level, shared by reference: the level owns it and the controller works on
// the very same record.
class LevelInfo {
public:
    // Stores the lists and lets every track find its parts (GetData).
    LevelInfo(std::vector<SplineContainer*> tracks, std::vector<StartPoint*> starts,
              int pointCount);

    std::vector<SplineContainer*> containers;                   // in authored order
    std::vector<StartPoint*> playerStarts;                      // the level's own start points
    int playerPointCount = 0;                                   // points the player places
    std::optional<std::vector<TutorialPoint*>> tutorialsPoint;  // absent: no list at all
    PlayerColor playerColor = PlayerColor::ORANGE;

    // Every authored object back to its state before the match.
    void Reset();
};

}  // namespace tp
