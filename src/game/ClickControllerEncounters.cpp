// Ball encounters: every moving ball gets the shared speed; balls meeting head-on stop, and
// unmarked control points of other tracks near the meeting branch.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "painters/ColorBall.h"
#include "shared/MeetDistance.h"
#include "track/ControlPoint.h"
#include "track/SplineContainer.h"

namespace tp {

void ClickController::ListenPoints() {
    if (balls.size() >= encounterGridFrom)
        ListenPointsNear();
    else
        ListenPointsPairwise();
}

void ClickController::ListenPointsPairwise() {
    const std::size_t outer = balls.size();
    for (std::size_t i = outer; i-- > 0;) {
        ColorBall* A = balls[i];
        if (A->endMove) continue;
        A->ChangeSpeed(currentSpeed);
        const std::size_t n = balls.size();
        for (std::size_t j = n; j-- > 0;) {
            ColorBall* B = balls[j];
            A = balls[i];
            if (A == B || A->spline != B->spline || A->forward == B->forward) continue;
            if (glm::distance(A->transform().position(), B->transform().position()) >=
                kMeetDistance)
                continue;
            ColorBall* R = A->CheckBallCollision(B);
            if (!R) continue;
            R->StopMove();
            CheckNearestPoint(A, R);
        }
    }
}

// The pairwise pass with the pairs that cannot meet left out: a moving ball A is tested only
// against the balls of its spline running the other way in the grid cells around it, in the
// same descending order. What else the
// pairwise pass sees change during the pass is followed here: A's jump onto a met ball's spot
// (the rest of A's inner pass looks around the new spot, below the index it had reached) and
// balls branched by the meeting (entered into the grid for the later A's; the inner pass that
// made them does not test them, as it read the count before they came).
void ClickController::ListenPointsNear() {
    encounterGrid_.Update(balls);
    std::vector<std::uint32_t>& near = nearScratch_;
    const std::size_t outer = balls.size();
    for (std::size_t i = outer; i-- > 0;) {
        ColorBall* A = balls[i];
        if (A->endMove) continue;
        A->ChangeSpeed(currentSpeed);
        glm::vec3 at = A->transform().position();
        encounterGrid_.Near(at, A->spline, A->forward, balls.size(), near);
        for (std::size_t k = 0; k < near.size(); ++k) {
            const std::uint32_t j = near[k];
            ColorBall* B = balls[j];
            A = balls[i];
            if (A == B || A->spline != B->spline || A->forward == B->forward) continue;
            if (glm::distance(A->transform().position(), B->transform().position()) >=
                kMeetDistance)
                continue;
            ColorBall* R = A->CheckBallCollision(B);
            if (!R) continue;
            R->StopMove();
            CheckNearestPoint(A, R);
            encounterGrid_.AddNew(balls);
            const glm::vec3 now = A->transform().position();
            if (now != at) {
                at = now;
                encounterGrid_.Move(static_cast<std::uint32_t>(i), at);
                encounterGrid_.Near(at, A->spline, A->forward, j, near);
                k = static_cast<std::size_t>(-1);  // from the first of the new list
            }
        }
    }
}

namespace {
// True when every point of the box lies farther from `at` than `reach` by the float distance
// test the points take: the box's distance in double, less a margin far beyond that test's
// rounding. A position that is not finite rules nothing out, as the test would not.
bool BoxBeyond(const PointBox& box, glm::vec3 at, float reach) {
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return false;
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double p = at[i];
        const double below = static_cast<double>(box.lo[i]) - p;
        const double above = p - static_cast<double>(box.hi[i]);
        const double d = below > 0.0 ? below : above > 0.0 ? above : 0.0;
        d2 += d * d;
    }
    const double r = static_cast<double>(reach);
    return d2 * (1.0 - 1e-5) > r * r;
}
}  // namespace

void ClickController::CheckNearestPoint(ColorBall* ball1, ColorBall* ball2) {
    for (std::size_t t = 0; t < splineContainers->size(); ++t) {
        SplineContainer* T = (*splineContainers)[t];
        if (T->spline == ball1->spline) continue;
        Spline& s = *T->spline;
        // Most tracks lie far from a meeting: their points would all fail the test below.
        if (BoxBeyond(s.curve().PointBounds(), ball1->transform().position(), CheckToWpDistangce))
            continue;
        for (std::size_t k = 0; k < s.pointCount(); ++k) {
            SplinePoint& c = s.point(k);
            // The distance test first: it rules out nearly every point, and the mark lookup
            // behind it is a cast.
            const glm::vec3 cp = c.position();
            if (glm::distance(cp, ball1->transform().position()) > CheckToWpDistangce) continue;
            ControlPoint& mark = TrackPoint(c).controlPoint;
            if (mark.Checked) continue;
            const float d1 = glm::distance(cp, ball1->transform().position());
            const float d2 = glm::distance(cp, ball2->transform().position());
            ColorBall* b = d1 > d2 ? ball1 : ball2;
            OnConnect(*b, c);
            mark.Checked = true;
        }
    }
}

}  // namespace tp
