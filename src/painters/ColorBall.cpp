/*
 * Drives one ball through its follower: InitOnPath places and launches it, the follower calls back
 * at spline points and ends, and StopMove shrinks it away. Passing a connected point reports the
 * unchecked points on other splines through onConnect_. Init must come first, since it installs
 * the follower's callbacks, and Reset must precede a relaunch, since InitOnPath leaves endMove as
 * it is.
 */
#include "painters/ColorBall.h"

#include <glm/geometric.hpp>

#include "engine/effects/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "shared/MeetDistance.h"
#include "track/ControlPoint.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {
constexpr float kGrowSeconds = 0.3f;
constexpr float kShrinkSeconds = 0.3f;
constexpr float kMovingScale = 0.5f;
}  // namespace

void ColorBall::Init(ConnectCallback connect) {
    isMoving_ = false;
    onConnect_ = std::move(connect);
    splineController->onEnd = {[this](Spline& s) { OnEndReach(s); }};
    splineController->onPoint = {[this](SplinePoint& p) { OnCheckPoint(p); }};
    transform().localScale = glm::vec3(0.0f);
}

void ColorBall::InitOnPath(SplineContainer* container, float val, bool isForward, PlayerColor color,
                           const PlayerData& data) {
    playerColor = color;
    if (flowPs) flowPs->startColor = data.paintColor;
    mr->material = data.mat;
    playerData = data;
    TweenManager& tweens = engine().tweens();
    // A shrink left from StopMove would otherwise keep writing the scale against the new growth.
    tweens.Kill(ScaleTween_);
    transform().localScale = glm::vec3(0.0f);
    ScaleTween_ =
        TweenLocalScale(transform(), glm::vec3(kMovingScale), kGrowSeconds, Ease::CircOut);
    forward = isForward;
    spline = container->spline;
    splineController->SetSpline(spline);
    splineController->SetPosition(val);
    splineController->direction =
        forward ? SplineFollower::Direction::Forward : SplineFollower::Direction::Backward;
    // Last, because Move reads the spline, position and direction set above.
    Move();
}

void ColorBall::Move() {
    isMoving_ = true;
    // A backward ball at 0 has no track left behind it. On a loop of length 40 it is moved to 40,
    // the same spot, and counts as having crossed the seam.
    if (splineController->spline() && splineController->spline()->closed() && !forward &&
        splineController->position() == 0.0f) {
        crossClosedEdge = true;
        splineController->SetPosition(spline->length());
        splineController->speed = speed;
    }
}

void ColorBall::Update() {
    // Neighbours start on one spot, already within meeting distance; the exemption ends once they
    // have separated, so meeting again across a loop counts.
    if (isMoving_ && IgnoreNeightbour && neighbour &&
        glm::distance(transform().position(), neighbour->transform().position()) > kMeetDistance)
        IgnoreNeightbour = false;
}

void ColorBall::SetNeightbour(ColorBall* n) {
    neighbour = n;
    if (n) IgnoreNeightbour = true;
}

void ColorBall::ChangeSpeed(float newSpeed) {
    if (!endMove) splineController->speed = newSpeed;
}

void ColorBall::StopMove() {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(ScaleTween_);
    ScaleTween_ = TweenLocalScale(transform(), glm::vec3(0.0f), kShrinkSeconds, Ease::SineInOut);
    isMoving_ = false;
    splineController->speed = 0.0f;
    endMove = true;
}

// Does not measure distance: it checks only for the same spline, opposite directions and no
// neighbour exemption. Only this ball is stopped; `n` is returned still running.
ColorBall* ColorBall::CheckBallCollision(ColorBall* n) {
    if (n->spline != spline) return nullptr;
    if (n->forward == forward) return nullptr;
    if (n == neighbour && neighbour && IgnoreNeightbour) return nullptr;
    StopMove();
    // Equal positions together with the mutual metBall_ links let MovingPair tell a fully painted
    // loop from an empty one.
    splineController->SetPosition(n->splineController->position());
    metBall_ = n;
    n->metBall_ = this;
    return n;
}

void ColorBall::OnCheckPoint(SplinePoint& cp) {
    if (&cp.spline() == spline) TrackPoint(cp).controlPoint.Checked = true;
    SplineConnection* connection = cp.connection();
    if (!connection) return;
    OnEnter(cp);
    // The list is read afresh at every step: a callback may connect further points.
    for (std::size_t i = 0; i < connection->points().size(); ++i) {
        SplinePoint& c = *connection->points()[i];
        if (&c.spline() == spline) continue;
        ControlPoint& mark = TrackPoint(c).controlPoint;
        if (mark.Checked) continue;
        // Marked before the callback, so a point reached again, even from within it, is not
        // reported twice.
        mark.Checked = true;
        if (onConnect_) onConnect_(*this, c);
    }
}

void ColorBall::OnEndReach(Spline& endSpline) {
    if (!endSpline.closed()) {
        StopMove();
        return;
    }
    crossClosedEdge = true;
    // A forward ball continues from 0, a backward one from the full length; crossClosedEdge tells
    // MovingPair that the trail spans the seam.
    splineController->SetPosition(forward ? 0.0f : spline->length());
    splineController->speed = speed;
}

// The callbacks from Init are kept, so a relaunch needs only InitOnPath.
void ColorBall::Reset() {
    engine().tweens().Kill(ScaleTween_);
    transform().localScale = glm::vec3(0.0f);
    crossClosedEdge = false;
    isMoving_ = false;
    endMove = false;
    neighbour = nullptr;
    spline = nullptr;
    IgnoreNeightbour = false;
    metBall_ = nullptr;
}

}  // namespace tp
