// Point placement: every press while points remain becomes exactly one touch outcome, and the
// last accepted one launches the match.
#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "pools/StartPointPool.h"
#include "track/LevelInfo.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {

namespace {
constexpr float kTutorialReach = 0.5f;  // world units from the hit point to a tutorial point
}

// Each refusal returns before curPlayerPoint goes down, so a refused press costs the player
// nothing. Once no points remain, presses end here without any report.
void ClickController::PlacePlayerPoint() {
    if (curPlayerPoint < 1) return;
    const glm::vec2 pointer = engine().input().pointerPosition();
    const glm::vec3 P(pointer.x, pointer.y, 0.0f);
    // Tells the observer first, then the touch callback, then the feedback, so each outcome
    // reaches all of them with the same pointer position.
    auto report = [&](PlayerPointPlacedType type, int id) {
        if (touchObserver) touchObserver(type, TouchIndicatorInfo(P, id));
        if (onTouch) onTouch(type, TouchIndicatorInfo(P, id));
        const bool accepted =
            type == PlayerPointPlacedType::Hit || type == PlayerPointPlacedType::HitTutorial;
        Feedback(accepted ? FeedbackEvent::PointPlaced : FeedbackEvent::PressRefused);
    };
    auto offTrack = [&] {
        report(tutorial ? PlayerPointPlacedType::MissTutorial : PlayerPointPlacedType::OutOfLine,
               -1);
    };

    RaycastHit hit;
    if (!engine().physics().Raycast(cam->ScreenPointToRay(P), hit, raycastLayer)) {
        offTrack();
        return;
    }
    SplineContainer* piece = nullptr;
    for (SplineContainer* c : *splineContainers) {
        if (c->CheckCastOnMesh(hit.transform)) {
            piece = c;
            break;
        }
    }
    if (!piece) {
        offTrack();
        return;
    }
    // playerStarts holds the level's own starts as well as the player's, so a press too near
    // either is refused. A distance exactly at the limit counts as too close.
    for (StartPoint* s : playerStarts) {
        if (glm::distance(s->transform().position(), hit.point) <= CheckDistanceStartPoints) {
            engine().log().Game("CLOSE");
            report(tutorial ? PlayerPointPlacedType::MissTutorial : PlayerPointPlacedType::TooClose,
                   -1);
            return;
        }
    }
    Spline& spline = *piece->spline;
    const float d = spline.RelativeToDistance(spline.Project(hit.point));

    if (tutorial) {
        TutorialPoint* chosen = nullptr;
        if (curLevelInfo->tutorialsPoint) {
            for (TutorialPoint* t : *curLevelInfo->tutorialsPoint) {
                // A tutorial point takes one press only. The first free one within reach is
                // chosen, in list order rather than by nearness.
                if (t->Activated) continue;
                if (glm::distance(t->transform().position(), hit.point) <= kTutorialReach) {
                    chosen = t;
                    break;
                }
            }
        }
        if (!chosen) {
            report(PlayerPointPlacedType::MissTutorial, -1);
            return;
        }
        chosen->Activate();
        report(PlayerPointPlacedType::HitTutorial, chosen->id);
    } else {
        report(PlayerPointPlacedType::Hit, -1);
    }

    // The outcome was reported before this, so listeners run while the marker is not yet in
    // playerStarts. With two points left, the first press brings the count to 1 and waits; the
    // second brings it to 0 and launches.
    --curPlayerPoint;
    StartPoint* marker = startPointPool->GetFromPool();
    marker->transform().SetParent(nullptr);
    marker->InitPlayer(playerColor, playerMaterial.At(playerColor), piece, d);
    playerStarts.push_back(marker);
    if (curPlayerPoint == 0) {
        // The last marker is set on the raw hit point, and the two calls below read it at once:
        // one casts a ray from there, the other projects it back onto the spline.
        marker->transform().SetPosition(hit.point);
        PlaceBotPoints();
        StartMove();
    }
}

// Finds the track piece under each start and must run before StartMove, which dereferences
// splineContainer. The ray starts one unit behind the marker and goes along +z, so a marker at z 0
// is cast from z -1. On a miss the start keeps the container it had.
void ClickController::PlaceBotPoints() {
    for (StartPoint* s : playerStarts) {
        const glm::vec3 origin = s->transform().position() - glm::vec3(0.0f, 0.0f, 1.0f);
        RaycastHit hit;
        if (!engine().physics().Raycast(origin, glm::vec3(0.0f, 0.0f, 1.0f), hit, raycastLayer))
            continue;
        // The loop does not stop at a match, so the last container owning the hit mesh wins.
        for (SplineContainer* c : *splineContainers)
            if (c->CheckCastOnMesh(hit.transform)) s->splineContainer = c;
    }
}

}  // namespace tp
