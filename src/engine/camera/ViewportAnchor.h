#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tp {

// Keeps its object at a fixed place of the main camera's view: a point of the screen given as
// fractions of its size, at a depth in front of the camera. It follows every change of the
// screen size or of the camera, once per frame in Update, before anything of the frame plays.
class ViewportAnchor : public Component {
public:
    glm::vec2 viewport{0.5f};  // 0..1 from the bottom-left corner of the screen
    float depth = 10.0f;       // world units in front of the camera

    // Moves the object now.
    void Place();

protected:
    void Start() override { Place(); }
    void Update() override { Place(); }
};

}  // namespace tp
