#include "pools/BallPool.h"

#include "platform/spline/SplineFollower.h"

namespace tp {

void BallPool::Init(ColorBall::ConnectCallback connect) {
    InitMap();
    connect_ = std::move(connect);
    for (ColorBall* ball : pool) ball->Init(connect_);
}

void BallPool::OnReturn(ColorBall& ball) {
    ball.Reset();
    if (ball.splineController) ball.splineController->speed = 0.0f;
}

void BallPool::PrepareGrown(ColorBall& ball) {
    ball.Init(connect_);
}

}  // namespace tp
