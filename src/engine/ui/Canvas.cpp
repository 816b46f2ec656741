#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace tp {

float Canvas::ScaleFactor() const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return 1.0f;
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

void Canvas::OnEnable() {
    engine().AddCanvas(*this);
}

void Canvas::OnDisable() {
    engine().RemoveCanvas(*this);
}

}  // namespace tp
