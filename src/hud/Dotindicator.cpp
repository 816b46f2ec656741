/*
 * Shows a dot as full or used through its group's opacity alone, so the colour from Init survives
 * OnActivate and Reset.
 */
#include "hud/Dotindicator.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace tp {

void Dotindicator::Init(glm::vec4 clr) {
    childImage->color = clr;
    childGroup->alpha = 1.0f;
}

void Dotindicator::OnActivate() {
    childGroup->alpha = 0.0f;
}

void Dotindicator::Reset() {
    childGroup->alpha = 1.0f;
}

}  // namespace tp
