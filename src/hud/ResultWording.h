#pragma once

#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "shared/ColorMaps.h"

namespace tp {

class Text;

// The words of a result panel that follow the result: the title picked from the margin between
// the player and the best rival, and who won. The percentages themselves stay the bars' own.
class ResultWording : public Component {
public:
    Text* title = nullptr;
    Text* winner = nullptr;  // may be null: the panel names no winner
    std::string clearTitle;
    std::string narrowTitle;  // empty: every result gets clearTitle
    float narrowMargin = 0.0f;
    std::string winnerText;  // "{color}" stands for the winner's name
    std::array<std::string, kPlayerColorCount> colorNames;

    // Makes room for every text it may write, so that showing a result allocates nothing.
    void Init();
    // Every level start: the map's first colour is the player's.
    void InitonLevel(const ColorDataMap& playerProgress);
    // When the panel shows the result (ascending, winner last).
    void Show(const ColorResultMap& result);

    // The player's share minus the best rival's, in percentage points: above 0 (or 0 on a tie
    // the player won) for a win, below 0 for a loss.
    [[nodiscard]] static float Margin(const ColorResultMap& result, PlayerColor player);

private:
    PlayerColor player_ = PlayerColor::ORANGE;
};

}  // namespace tp
