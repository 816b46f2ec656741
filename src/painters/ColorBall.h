#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "shared/PlayerColor.h"
#include "shared/PlayerData.h"

namespace tp {

class MeshRenderer;
class ParticleSystem;
class Spline;
class SplineContainer;
class SplineFollower;
class SplinePoint;

// One painter: a ball of one colour running along one track in one direction. Positions are
// distances from the start of its spline in world units, as its follower measures them.
class ColorBall : public Component {
public:
    using ConnectCallback = std::function<void(ColorBall&, SplinePoint&)>;
    // The local scale a launched ball grows to and keeps while it runs.
    static constexpr float kMovingScale = 0.5f;

    Spline* spline = nullptr;                    // the spline the ball runs on
    SplineFollower* splineController = nullptr;  // the follower on the ball's own object
    MeshRenderer* mr = nullptr;
    PlayerColor playerColor = PlayerColor::ORANGE;
    float speed = 0.0f;            // follower speed given across the seam of a loop, world units/s
    bool forward = false;          // toward growing distance
    bool endMove = false;          // stopped for the rest of the match
    bool crossClosedEdge = false;  // crossed, or was launched across, the seam of a loop
    ColorBall* neighbour = nullptr;  // launched together from the same spot, the other way
    ParticleSystem* flowPs = nullptr;
    bool IgnoreNeightbour = false;  // while set, meeting `neighbour` is no encounter
    PlayerData playerData;

    void Init(ConnectCallback connect);
    void InitOnPath(SplineContainer* container, float val, bool isForward, PlayerColor color,
                    const PlayerData& data);
    void Move();
    void OnStartMove() { Move(); }
    void SetNeightbour(ColorBall* n);
    void ChangeSpeed(float newSpeed);
    void StopMove();
    ColorBall* CheckBallCollision(ColorBall* n);
    void OnCheckPoint(SplinePoint& cp);
    void OnEndReach(Spline& endSpline);
    void Reset();

    [[nodiscard]] bool isMoving() const { return isMoving_; }
    // The two balls stopped against each other in a meeting (the last meeting of either).
    [[nodiscard]] bool MetEachOther(const ColorBall& other) const {
        return metBall_ == &other || other.metBall_ == this;
    }

protected:
    // Every frame: releases the neighbour exemption once the two are apart.
    void Update() override;

private:
    bool isMoving_ = false;
    ConnectCallback onConnect_;
    TweenHandle ScaleTween_;
    ColorBall* metBall_ = nullptr;  // the ball of this ball's last meeting
};

}  // namespace tp
