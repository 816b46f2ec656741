#pragma once

#include <string>

#include "hud/TouchIndicator.h"
#include "shared/PlayerColor.h"

namespace tp {

class Text;

// The error marker: pops up at a rejected touch with a message beside it.
class WrongTouchIndicator : public TouchIndicator {
public:
    Text* infoTextField = nullptr;    // the message
    RectTransform* textRt = nullptr;  // the message box, placed relative to the marker
    std::string tooCloseText;         // message for TooClose
    std::string OnLineText;           // message for OutOfLine
    float PoseOffset = 0.0f;          // authored; the message offsets are fixed numbers

    // Pops in from scale 0 over 0.2 s at the touch and puts the message towards the centre near
    // the left and right edges (local x beyond ±760), above the marker near the bottom (local
    // y below −440) and below it elsewhere.
    void Activate(const TouchIndicatorInfo& info) override;
    // The message for OutOfLine or TooClose; other outcomes leave it as it is.
    void SetInfo(PlayerPointPlacedType infoType);
};

}  // namespace tp
