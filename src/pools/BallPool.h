#pragma once

#include "painters/ColorBall.h"
#include "pools/ObjectPool.h"

namespace tp {

// The painter balls.
class BallPool : public ObjectPool<ColorBall> {
public:
    const Template*& blobPrefab = startPointPrefab;

    // Creates the map and wires every queued ball to the connect callback.
    void Init(ColorBall::ConnectCallback connect);

protected:
    // A returned ball is reset and held still, so it never runs on from the pool.
    void OnReturn(ColorBall& ball) override;
    void PrepareGrown(ColorBall& ball) override;

private:
    ColorBall::ConnectCallback connect_;
};

}  // namespace tp
