// Launch and branching of painters, and the speed ramp.
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/ClickController.h"
#include "painters/ColorBall.h"
#include "painters/MovingPair.h"
#include "pools/BallPool.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"

namespace tp {

ColorBall* ClickController::CreateBall(glm::vec3 pose, SplineContainer* container, float distance,
                                       bool isForward, PlayerColor color, const PlayerData& data) {
    ColorBall* ball = ballPool->GetFromPool();
    ball->transform().SetParent(nullptr);
    ball->transform().SetPosition(pose);
    ball->InitOnPath(container, distance, isForward, color, data);
    balls.push_back(ball);
    return ball;
}

void ClickController::StartMove() {
    launchFrame_ = engine().time().frameCount;
    updateSpeed = true;
    isListening = true;
    for (std::size_t i = 0; i < playerStarts.size(); ++i) {
        StartPoint* s = playerStarts[i];
        s->OnStartMove();
        Spline& spline = *s->splineContainer->spline;
        const glm::vec3 at = s->transform().position();
        // A level's own markers have only a world position, so every start, the player's too,
        // takes its distance from where its marker stands: the position projected back onto the
        // spline as a relative position, then turned into a distance. For a placed point this
        // can differ by a float step from the distance placement gave it; the balls take this one.
        const float d = spline.RelativeToDistance(spline.Project(at));
        ColorBall* a = CreateBall(at, s->splineContainer, d, true, s->playerColor, s->playerData);
        ColorBall* b = CreateBall(at, s->splineContainer, d, false, s->playerColor, s->playerData);
        // A start exactly on a control point (an end, a junction) raises it in the first step,
        // so it branches, or stops at an outward end, as a start next to it would.
        a->splineController->RaisePointAtStartOnNextStep();
        b->splineController->RaisePointAtStartOnNextStep();
        a->SetNeightbour(b);
        b->SetNeightbour(a);
        NewPair(s->splineContainer, a, b);
    }
    currentSpeed = startSpeed;
    Feedback(FeedbackEvent::Launch);
}

void ClickController::OnConnect(ColorBall& cur_ball, SplinePoint& segment) {
    Spline& S = segment.spline();
    const PlayerColor color = cur_ball.playerColor;
    const PlayerData data = cur_ball.playerData;
    Feedback(FeedbackEvent::Junction);
    for (std::size_t i = 0; i < splineContainers->size(); ++i) {
        SplineContainer* T = (*splineContainers)[i];
        if (!T->CheckBySpline(&S)) continue;
        const bool isLast = &segment == &S.lastVisiblePoint();
        const bool isFirst = &segment == &S.firstVisiblePoint();
        const glm::vec3 p = segment.position();
        // Exactly where the followers see the point, so no new ball passes it again at once.
        const float d = S.GetPointDistance(segment.index());
        if ((isLast || isFirst) && !S.closed()) {
            const bool fwd = isFirst;
            ColorBall* ball = CreateBall(p, T, d, fwd, color, data);
            ball->SetNeightbour(nullptr);
            if (fwd)
                NewPair(T, ball, nullptr);
            else
                NewPair(T, nullptr, ball);
            continue;
        }
        ColorBall* a = CreateBall(p, T, d, true, color, data);
        ColorBall* b = CreateBall(p, T, d, false, color, data);
        a->SetNeightbour(b);
        b->SetNeightbour(a);
        NewPair(T, a, b);
        return;
    }
}

void ClickController::UpdateSpeed() {
    if (updateSpeed && currentSpeed < FinalSpeed) currentSpeed += Aceleration;
}

}  // namespace tp
