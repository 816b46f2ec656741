/*
 * Readies balls for lending; Init must come before any growth, because PrepareGrown wires late
 * copies with the callback that Init stored.
 */
#include "pools/BallPool.h"

#include "engine/effects/ParticleSystem.h"
#include "engine/spline/SplineFollower.h"

namespace tp {

void BallPool::Init(ColorBall::ConnectCallback connect) {
    // Empties the lent map, so balls still out would no longer come back through Reset.
    InitMap();
    connect_ = std::move(connect);
    for (ColorBall* ball : pool) {
        ball->Init(connect_);
        if (ball->flowPs) ball->flowPs->ReserveStorage();
    }
}

void BallPool::OnReturn(ColorBall& ball) {
    ball.Reset();
    if (ball.splineController) ball.splineController->speed = 0.0f;
}

void BallPool::PrepareGrown(ColorBall& ball) {
    ball.Init(connect_);
    if (ball.flowPs) ball.flowPs->ReserveStorage();
}

}  // namespace tp
