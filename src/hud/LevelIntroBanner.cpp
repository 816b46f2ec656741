/*
 * Fills the start banner's two texts from the level's name and point count, then has the notice
 * show it.
 */
#include "hud/LevelIntroBanner.h"

#include "engine/ui/Text.h"
#include "hud/HudNotice.h"

namespace tp {

std::string WithCount(std::string_view text, int count) {
    static constexpr std::string_view kKey = "{count}";
    std::string out;
    const std::string number = std::to_string(count);
    for (std::size_t i = 0; i < text.size();) {
        // substr stops at the end of the text, so a cut-off "{cou" is simply copied.
        if (text.substr(i, kKey.size()) == kKey) {
            out += number;
            i += kKey.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

void LevelIntroBanner::Show(std::string_view levelName, int points) {
    title->SetText(levelName);
    task->SetText(WithCount(points == 1 ? taskTextOne : taskText, points));
    notice->Show();
}

}  // namespace tp
