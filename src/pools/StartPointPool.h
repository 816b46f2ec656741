#pragma once

#include "pools/ObjectPool.h"
#include "track/StartPoint.h"

namespace tp {

// The markers of the player's start points.
class StartPointPool : public ObjectPool<StartPoint> {
public:
    void Init() { InitMap(); }

protected:
    void OnReturn(StartPoint& point) override { point.Reset(); }
};

}  // namespace tp
