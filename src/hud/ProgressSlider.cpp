/*
 * Hands bars to colours in Init and routes later fills through that assignment; until Init has
 * run, the other calls return without effect.
 */
#include "hud/ProgressSlider.h"

#include "engine/scene/GameObject.h"
#include "hud/PercentText.h"
#include "hud/SliderObject.h"

namespace tp {

void ProgressSlider::Init(const ColorDataMap& playerProgress) {
    for (SliderObject* s : sliders) s->gameObject().SetActive(false);
    // emplace() destroys the old map and builds an empty one, so a colour from the last level
    // can't still reach a bar.
    playerSliders.emplace();
    std::size_t i = 0;
    for (const auto& [color, data] : playerProgress) {
        if (i >= sliders.size()) break;
        SliderObject* bar = sliders[i++];
        bar->gameObject().SetActive(true);
        playerSliders->Insert(color, bar);
        bar->InitOnLevel(data.paintColor);
    }
}

void ProgressSlider::CalculateProgress(PlayerColor color, float val) {
    if (!playerSliders) return;
    if (SliderObject** bar = playerSliders->Find(color)) (*bar)->SetFill(val);
}

void ProgressSlider::CalculateSliders(const ColorResultMap& playerProgress) {
    if (!playerSliders) return;
    for (const auto& [color, status] : playerProgress) {
        // The fill takes sliderValue as it is, while the read-out's target is rounded: 33.33
        // becomes 33.3.
        if (SliderObject** bar = playerSliders->Find(color))
            (*bar)->SetFillComplete(status.sliderValue, RoundToTenth(status.percentCompleteValue));
    }
}

void ProgressSlider::Reset() {
    if (!playerSliders) return;
    for (auto& [color, bar] : *playerSliders) bar->SetFill(0.0f);
}

}  // namespace tp
