#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace tp {

enum class ImageShape : unsigned char {
    Rectangle,         // sharp corners
    RoundedRectangle,  // corners rounded by cornerRadius; a square with a radius of half its
                       // side or more is a circle
};

enum class ImageFill : unsigned char {
    None,        // the whole rectangle
    Horizontal,  // the left fillAmount share of the width
};

// A flat coloured shape filling its object's RectTransform.
class Image : public Component {
public:
    glm::vec4 color{1.0f};  // RGBA 0..1
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0.0f;  // local units; clamped to half the smaller side when drawn
    float outlineWidth = 0.0f;  // local units; 0 fills the shape, more draws only a band that wide
                                // along its edge
    ImageFill fillMethod = ImageFill::None;
    float fillAmount = 1.0f;     // 0..1, used by a horizontal fill
    bool raycastTarget = false;  // takes pointer presses while shown and not fully transparent

    // The corner radius as drawn: clamped to 0..half the smaller side of `size`.
    [[nodiscard]] float CornerRadiusFor(glm::vec2 size) const;
    // The drawn part of the object's rectangle, in its local units.
    [[nodiscard]] UiRect FilledRect() const;
};

}  // namespace tp
