/*
 * Holds a level's tracks and start points and resets them together; the constructor's GetData
 * calls must come first, because a track's Reset reads the spline they find.
 */
#include "track/LevelInfo.h"

#include "track/SplineContainer.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {

LevelInfo::LevelInfo(std::vector<SplineContainer*> tracks, std::vector<StartPoint*> starts,
                     int pointCount)
    : containers(std::move(tracks)), playerStarts(std::move(starts)), playerPointCount(pointCount) {
    for (SplineContainer* c : containers) c->GetData();
}

void LevelInfo::Reset() {
    for (StartPoint* s : playerStarts) s->Reset();
    // The constructor leaves this list absent, and an absent list is skipped.
    if (tutorialsPoint)
        for (TutorialPoint* t : *tutorialsPoint) t->Reset();
    for (SplineContainer* c : containers) c->Reset();
}

}  // namespace tp
