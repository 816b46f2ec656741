#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "shared/ColorMaps.h"

namespace tp {

class SliderObject;

// A set of per-colour bars: the in-game bars and the bars of each result panel.
class ProgressSlider : public Component {
public:
    std::vector<SliderObject*> sliders;  // the available bars, in display order
    // The bar of each colour in play; rebuilt by every Init, absent before the first.
    std::optional<OrderedMap<PlayerColor, SliderObject*>> playerSliders;

    // Gives the colours of `playerProgress`, in its order, the first bars and tints them; hides
    // the rest. Colours beyond the number of bars get none.
    void Init(const ColorDataMap& playerProgress);
    // Live fill (0..1) of one colour's bar; a colour without a bar is ignored.
    void CalculateProgress(PlayerColor color, float val);
    // Final fill and percentage of every colour of the map, in its order.
    void CalculateSliders(const ColorResultMap& playerProgress);
    // Animates every assigned bar to empty over 0.2 s; percentages stay. Nothing before Init.
    void Reset();
};

}  // namespace tp
