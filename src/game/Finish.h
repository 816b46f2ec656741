#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace tp {

class ParticleSystem;

// The effects played the moment a match is won.
class Finish : public Component {
public:
    std::vector<ParticleSystem*> finishPs;  // in play order

    // Plays every finish effect, in list order.
    void OnFinish();
};

}  // namespace tp
