#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace tp {

// A pressable rectangle: its object's RectTransform. UiInput clicks it when a press of the
// primary pointer lands inside it and nothing drawn above it takes the press first.
class Button : public Component {
public:
    UiEvent onClick;
    bool interactable = true;  // false: it takes no presses and is not clicked

    // Runs the click listeners (what a press does; also for scripts and tests).
    void Click() { onClick.Invoke(); }
};

}  // namespace tp
