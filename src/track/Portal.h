#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class ParticleSystem;

// The marker at a junction: rests at half size until a ball comes through, then shrinks away
// with its neighbour while their particles play.
class Portal : public Component {
public:
    Portal* neightbour = nullptr;                      // closes together with this one
    ParticleSystem* activateParticleSystem = nullptr;  // played when the portal closes
    TweenHandle tween;                                 // the current scale tween, if any

    [[nodiscard]] bool activated() const { return activated_; }

    // Half size, not activated, no scale tween running.
    void Reset();
    // Closes through its own control point, and makes the neighbour close too.
    void Activate();
    // Closes as the neighbour of another portal; does not count as activated.
    void OnActivated();

private:
    void ShrinkAway();
    bool activated_ = false;
};

}  // namespace tp
