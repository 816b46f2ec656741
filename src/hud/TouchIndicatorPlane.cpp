/*
 * Decides which touch markers are visible. OnLevelInit stores a copy of the level's tutorial
 * touches and shows their markers; OnTouch then hides, pulses or raises markers by outcome, and
 * Reset shows the stored touches again. Marker i belongs to touch i throughout.
 */
#include "hud/TouchIndicatorPlane.h"

#include "hud/TutorialTouchIndicator.h"
#include "hud/WrongTouchIndicator.h"

namespace tp {

void TouchIndicatorPlane::OnLevelInit(const std::vector<TouchIndicatorInfo>& touches) {
    errorIndicator->Disactivate();
    tutorialsTouches = touches;
    for (std::size_t i = 0; i < tutorialIndicators.size(); ++i) {
        // With 3 touches and 5 markers, markers 0 to 2 are shown and 3 and 4 are hidden, which
        // also clears those left from a longer level.
        if (i < tutorialsTouches->size()) {
            tutorialIndicators[i]->Activate((*tutorialsTouches)[i]);
        } else {
            tutorialIndicators[i]->Disactivate();
        }
    }
}

void TouchIndicatorPlane::OnTouch(PlayerPointPlacedType touchType,
                                  const TouchIndicatorInfo& newTouchInfo) {
    switch (touchType) {
        case PlayerPointPlacedType::Hit:
            errorIndicator->Disactivate();
            break;
        case PlayerPointPlacedType::HitTutorial:
            if (!tutorialsTouches) return;
            for (TutorialTouchIndicator* marker : tutorialIndicators) {
                // Matched by id among the markers still shown; the first match is hidden and the
                // search ends.
                if (marker->isActivated && marker->touchInfo.id == newTouchInfo.id) {
                    marker->Disactivate();
                    break;
                }
            }
            errorIndicator->Disactivate();
            break;
        case PlayerPointPlacedType::MissTutorial:
            if (!tutorialsTouches) return;
            for (TutorialTouchIndicator* marker : tutorialIndicators)
                if (marker->isActivated) marker->Refresh();
            errorIndicator->Disactivate();
            break;
        case PlayerPointPlacedType::OutOfLine:
        case PlayerPointPlacedType::TooClose:
            // The message is set first so that the marker never appears with the text of an
            // earlier error.
            errorIndicator->SetInfo(touchType);
            errorIndicator->Activate(newTouchInfo);
            break;
    }
}

void TouchIndicatorPlane::Reset() {
    errorIndicator->Disactivate();
    if (!tutorialsTouches || tutorialsTouches->empty()) return;
    // Markers beyond the touch count need no call, since OnLevelInit has already hidden them.
    for (std::size_t i = 0; i < tutorialIndicators.size() && i < tutorialsTouches->size(); ++i)
        tutorialIndicators[i]->Activate((*tutorialsTouches)[i]);
}

}  // namespace tp
