#include "painters/MovingPair.h"

#include <cmath>

#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/VolumeMesh.h"
#include "painters/ColorBall.h"
#include "track/GeneratorMeshData.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {
float RelativePosition(const ColorBall& ball) {
    const SplineFollower& f = *ball.splineController;
    return f.position() / f.length();
}
}  // namespace

MovingPair::MovingPair(SplineContainer* container, ColorBall* first, ColorBall* second) {
    lastAbsolute1 = 1000.0f;
    lastAbsolute2 = 1000.0f;
    ColorBall* lead = first ? first : second;
    splineContainer = container;
    tr1 = first;
    tr2 = second;
    extruction = splineContainer->GetExtructions();
    extruction->volumMesh->SetMaterial(lead->playerData.mat);
    startPose = RelativePosition(*lead);
}

void MovingPair::UpdateMesh() {
    if (splineContainer->spline->closed()) {
        MoveCircles();
        return;
    }
    ShapeExtrusion& e = *extruction->extrusion;
    const float p1 = tr1 ? RelativePosition(*tr1) : 1.0f;
    const float p2 = tr2 ? RelativePosition(*tr2) : 0.0f;
    const float lo = std::fmin(p1, p2);
    const float hi = std::fmax(p1, p2);
    if (e.From() == lo && e.To() == hi) return;
    if (p1 >= 1.0f && p2 >= 1.0f) {
        e.SetFromWrapped(0.0f);
        e.SetTo(0.0f);
        return;
    }
    e.SetFromWrapped(lo);
    e.SetTo(hi);
}

void MovingPair::MoveCircles() {
    const float a1 = tr1->splineController->position();
    const float a2 = tr2->splineController->position();
    if (a1 == lastAbsolute1 && a2 == lastAbsolute2) return;
    lastAbsolute1 = a1;
    lastAbsolute2 = a2;
    const float p1 = a1 / tr1->splineController->length();
    const float p2 = a2 / tr2->splineController->length();
    if (tr1->endMove || tr2->endMove) {
        // From the backward ball forward to the forward ball; p1 + 1 - |p2 - p1| is 1 + p2, the
        // backward ball's place one loop on, when the stretch runs across the seam.
        range = p1 < p2 ? p2 : p1 + 1.0f - std::fabs(p2 - p1);
        lenght = (p1 - p2) > 0.0f ? p1 - p2 : p1 + (1.0f - p2);
        // Two balls on one spot cover the whole loop only when they stopped against each
        // other; stopped there by other balls, they leave what others painted alone.
        if (p1 == p2 && !tr1->MetEachOther(*tr2)) lenght = 0.0f;
    } else {
        // Both balls run at one speed from startPose, one each way: with d the fraction of the
        // loop each has run, the trail starts at the backward ball, startPose + 1 - d (the
        // extrusion takes From modulo 1), or startPose - d, maybe below 0, once the forward ball
        // has crossed the seam; it is 2d long, folded back once the backward ball has crossed it.
        range = startPose + 1.0f - std::fabs(p1 - startPose);
        const float m = 2.0f * std::fabs(startPose - p2);
        lenght = m;
        if (tr1->crossClosedEdge) range = 2.0f * startPose - 1.0f - p1;
        if (m > 1.0f) lenght = 1.0f - (m - 1.0f);
    }
    ShapeExtrusion& e = *extruction->extrusion;
    if (e.From() == range && e.Length() == lenght) return;
    e.SetFrom(range);
    e.SetLength(lenght);
}

}  // namespace tp
