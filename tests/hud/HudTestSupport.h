#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/HudBuilder.h"
#include "hud/HudContent.h"
#include "hud/SliderObject.h"
#include "hud/UiManager.h"
#include "shared/SessionInfoData.h"

namespace tp::hudtest {

// The shipped hud.json, read once per test run.
inline const HudContent& ShippedHud() {
    static const HudContent content = [] {
        ContentErrors errors;
        HudContent c = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        return c;
    }();
    return content;
}

// The shipped content with the parts tests count on pinned down: a touch plane of 2160 x 3840
// units at half size over the middle of the screen, three tutorial markers, five dots.
inline HudContent TestHud() {
    HudContent c = ShippedHud();
    HudRect& plane = c.inGame.touchPlane.rect;
    plane = HudRect{};
    plane.size = glm::vec2(2160.0f, 3840.0f);
    plane.scale = 0.5f;
    c.inGame.touchPlane.tutorialMarkers.count = 3;
    c.inGame.dots.count = 5;
    return c;
}

// The screen pixel (1080 x 1920 screen) that lands on `local` of TestHud's touch plane.
inline glm::vec3 ScreenOf(glm::vec2 local) {
    return glm::vec3(540.0f + 0.5f * local.x, 960.0f + 0.5f * local.y, 0.0f);
}

inline glm::vec4 Paint(PlayerColor c) {
    switch (c) {
        case PlayerColor::ORANGE:
            return {1.0f, 0.55f, 0.1f, 1.0f};
        case PlayerColor::RED:
            return {0.9f, 0.1f, 0.1f, 1.0f};
        case PlayerColor::BLUE:
            return {0.1f, 0.3f, 0.95f, 1.0f};
        case PlayerColor::GREEN:
            return {0.1f, 0.8f, 0.3f, 1.0f};
        default:
            return {0.5f, 0.5f, 0.5f, 1.0f};
    }
}

// A colour map in the given order (the player's colour first).
inline ColorDataMap Colors(std::initializer_list<PlayerColor> colors) {
    ColorDataMap m;
    for (PlayerColor c : colors) {
        PlayerData d;
        d.paintColor = Paint(c);
        m.Insert(c, d);
    }
    return m;
}

inline SessionInfoData Session(int levelcount, const ColorDataMap& colors, int startCount,
                               std::vector<TouchIndicatorInfo> touches = {}) {
    return SessionInfoData(levelcount, colors.begin()->key(), colors, startCount, false,
                           std::move(touches));
}

// A whole HUD built from content, initialised as at start-up.
struct HudScene {
    explicit HudScene(const HudContent& content = ShippedHud(), HudOptions options = {}) {
        if (!options.decimalSeparator) options.decimalSeparator = ".";
        hud = BuildHud(engine, content, options);
        hud.uiManager->Init();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    void Press(glm::vec2 screen) {
        engine.input().QueuePress(screen);
        engine.Frame();
    }
    UiManager& ui() { return *hud.uiManager; }

    Engine engine;
    Hud hud;
};

// A bar of the given width, built by hand: point2 sits on the bar's centre.
inline SliderObject& MakeTestBar(Engine& engine, Transform* parent, float width, bool withPercent) {
    GameObject& bar = engine.CreateGameObject("bar", parent);
    bar.AddComponent<RectTransform>();
    GameObject& fill = engine.CreateGameObject("fill", &bar.transform());
    fill.AddComponent<RectTransform>().sizeDelta = glm::vec2(width, 20.0f);
    auto& so = bar.AddComponent<SliderObject>();
    so.slider = &fill.AddComponent<Image>();
    so.slider->fillMethod = ImageFill::Horizontal;
    GameObject& p = engine.CreateGameObject("point", &fill.transform());
    p.AddComponent<RectTransform>();
    so.point = &p.AddComponent<Image>();
    GameObject& p2 = engine.CreateGameObject("point2", &fill.transform());
    p2.AddComponent<RectTransform>();
    so.point2 = &p2.AddComponent<Image>();
    if (withPercent) {
        GameObject& t = engine.CreateGameObject("percent", &bar.transform());
        t.AddComponent<RectTransform>();
        so.procentText = &t.AddComponent<Text>();
    }
    return so;
}

inline glm::vec2 AnchoredPosition(const Image& image) {
    return image.gameObject().GetComponent<RectTransform>()->anchoredPosition;
}

}  // namespace tp::hudtest
