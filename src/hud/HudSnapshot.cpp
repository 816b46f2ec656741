/*
 * Reads the live HUD widgets into one ordered JSON object without changing them. Visibility comes
 * from the scene objects, texts and fills come from the widgets, and floats pass through Number on
 * the way out. The in-game panel and the result panels share the Bars helper, which adds
 * percentages only for the latter. Keys appear in the order they are assigned here, so moving a
 * block changes the output.
 */
#include "hud/HudSnapshot.h"

#include <string>

#include "engine/math/FloatText.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/Dotindicator.h"
#include "hud/InGamePanel.h"
#include "hud/ProgressSlider.h"
#include "hud/SliderObject.h"
#include "hud/SoundSwitch.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/TutorialTouchIndicator.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"
#include "hud/WrongTouchIndicator.h"

namespace tp {

namespace {

// 0.1f as 0.1 rather than 0.10000000149011612: the double nearest the float's shortest text.
double Number(float v) {
    // Goes through text because a plain cast would carry the float's rounding error into the JSON;
    // the cast remains only as the fallback when parsing yields nothing.
    return ParseDouble(FormatFloat(v)).value_or(static_cast<double>(v));
}

bool Shown(const GameObject& o) {
    // An object whose own flag is on still counts as hidden while a parent is inactive.
    return o.activeInHierarchy();
}

nlohmann::ordered_json Bars(const ProgressSlider& bars, bool withPercent) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // With no sliders set up yet the result is an empty array, not null.
    if (!bars.playerSliders) return out;
    for (const auto& [color, bar] : *bars.playerSliders) {
        nlohmann::ordered_json b;
        b["color"] = std::string(PlayerColorName(color));
        b["fill"] = Number(bar->slider->fillAmount);
        // A bar without a percentage text still gets the key, with an empty string, so the entries
        // keep one shape.
        if (withPercent) b["percent"] = bar->procentText ? bar->procentText->text : std::string();
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace

nlohmann::ordered_json HudSnapshot(const UiManager& ui, const SoundSwitch* soundSwitch) {
    const InGamePanel& game = *ui.inGamePanel;
    nlohmann::ordered_json j;
    j["levelLabel"] = game.levelText->text;
    j["hintVisible"] = Shown(game.firstTutorialText->gameObject());

    nlohmann::ordered_json dots = nlohmann::ordered_json::array();
    for (const Dotindicator* d : game.dotsIndicator)
        dots.push_back(
            {{"visible", Shown(d->gameObject())}, {"opacity", Number(d->childGroup->alpha)}});
    j["dots"] = std::move(dots);
    j["bars"] = Bars(*game.progressSlider, false);

    const WinPanel* showing = nullptr;
    std::string which = "none";
    // The test looks at the inner winPanel object, not at the component that holds it. The win
    // panel is asked first, so it is the one reported should both be active.
    if (Shown(ui.winPanel->winPanel->gameObject())) {
        showing = ui.winPanel;
        which = "win";
    } else if (Shown(ui.LosePanel->winPanel->gameObject())) {
        showing = ui.LosePanel;
        which = "lose";
    }
    j["resultPanel"] = which;
    j["resultBars"] =
        showing ? Bars(*showing->winProgressSlider, true) : nlohmann::ordered_json::array();

    const WrongTouchIndicator& error = *game.touchIndicatorPlane->errorIndicator;
    const glm::vec2 p = error.rt->anchoredPosition;
    // The inner pair of numbers becomes a JSON array because its first element is not a string;
    // the outer pairs become keys and values.
    j["errorMarker"] = {{"visible", Shown(error.gameObject())},
                        {"message", error.infoTextField->text},
                        {"position", {Number(p.x), Number(p.y)}}};

    nlohmann::ordered_json markers = nlohmann::ordered_json::array();
    for (const TutorialTouchIndicator* m : game.touchIndicatorPlane->tutorialIndicators)
        markers.push_back({{"visible", Shown(m->gameObject())}});
    j["tutorialMarkers"] = std::move(markers);
    // Without a switch the key is left out altogether, rather than written as null.
    if (soundSwitch)
        j["soundSwitch"] = {{"visible", Shown(soundSwitch->gameObject())},
                            {"on", soundSwitch->isOn()},
                            {"label", soundSwitch->label->text}};
    return j;
}

}  // namespace tp
