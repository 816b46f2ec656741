#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace tp {

class CanvasGroup;
class Image;

// One of the in-game panel's remaining-point dots: full while the point is still to place.
class Dotindicator : public Component {
public:
    CanvasGroup* childGroup = nullptr;  // the inner part: opacity 1 available, 0 used
    Image* childImage = nullptr;        // the coloured inner image

    // Colours the inner image and makes the dot full.
    void Init(glm::vec4 clr);
    // Empties the dot.
    void OnActivate();
    // Makes the dot full again.
    void Reset();
};

}  // namespace tp
