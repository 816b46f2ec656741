#pragma once

#include <string>

#include "engine/content/JsonWriter.h"
#include "engine/scene/Transform.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "painters/ColorBall.h"

namespace tp::test {

// What a frame of a match leaves behind, cheap enough to take every frame: every ball's place,
// direction and whether it stopped, in the controller's list order, and the units counted.
// With `document` the whole match document is added, as `trackpaint sim --json` prints it.
inline std::string FrameState(const ScriptedMatch& m, bool document) {
    const ClickController& c = m.scene().controller();
    std::string out = std::to_string(c.allPoints) + " " + std::to_string(c.gameOver);
    for (const ColorBall* b : c.balls) {
        const glm::vec3 p = b->transform().position();
        out += "\n" + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
               std::to_string(b->forward) + std::to_string(b->endMove);
    }
    if (document) out += "\n" + DumpJson(m.Report().document);
    return out;
}

}  // namespace tp::test
