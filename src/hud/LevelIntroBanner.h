#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace tp {

class HudNotice;
class Text;

// The banner at a level's start: the level's name and what to do ("Place 2 start points").
// It fades out by itself and takes no presses, so the match runs exactly as without it.
class LevelIntroBanner : public Component {
public:
    HudNotice* notice = nullptr;  // shows and fades the banner
    Text* title = nullptr;        // the level's name
    Text* task = nullptr;         // what to do
    std::string taskText;         // with "{count}" where the number of points goes
    std::string taskTextOne;      // the same for a single point

    void Show(std::string_view levelName, int points);
};

// `text` with every "{count}" replaced by `count`.
[[nodiscard]] std::string WithCount(std::string_view text, int count);

}  // namespace tp
