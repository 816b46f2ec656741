/*
 * Picks a result panel's title and writes its winner line. Init reserves the text room,
 * InitonLevel then notes the player's colour, and Show measures that colour's margin, so a colour
 * left from another level would give the wrong title. Show also relies on the result's order, as
 * the last entry names the winner.
 */
#include "hud/ResultWording.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/ui/Text.h"

namespace tp {

namespace {
constexpr std::string_view kColorSlot = "{color}";
}

void ResultWording::Init() {
    std::size_t longestName = 0;
    for (const std::string& n : colorNames) longestName = std::max(longestName, n.size());
    if (title != nullptr) {
        title->text.reserve(std::max(clearTitle.size(), narrowTitle.size()));
        title->ReserveLayout();
    }
    if (winner != nullptr) {
        winner->text.reserve(winnerText.size() + longestName);
        winner->ReserveLayout();
    }
}

void ResultWording::InitonLevel(const ColorDataMap& playerProgress) {
    if (!playerProgress.empty()) player_ = playerProgress.begin()->key();
}

float ResultWording::Margin(const ColorResultMap& result, PlayerColor player) {
    float own = 0.0f;
    float rival = -std::numeric_limits<float>::infinity();
    for (const auto& [color, status] : result) {
        if (color == player)
            own = status.percentCompleteValue;
        else
            rival = std::max(rival, status.percentCompleteValue);
    }
    // An infinite rival means none was found, and the player's own share is returned. A share of
    // 40 against 35 and 25 gives 5.
    return std::isinf(rival) ? own : own - rival;
}

void ResultWording::Show(const ColorResultMap& result) {
    if (result.empty()) return;
    if (title != nullptr) {
        // The sign is dropped, so close wins and close losses both count: with narrowMargin 5, 48
        // against 52 gives -4 and is narrow.
        const bool narrow =
            !narrowTitle.empty() && std::abs(Margin(result, player_)) < narrowMargin;
        title->SetText(narrow ? narrowTitle : clearTitle);
    }
    if (winner != nullptr) {
        // The winner is the result's last colour.
        PlayerColor top = PlayerColor::ORANGE;
        for (const auto& entry : result) top = entry.key();
        const std::string& name = colorNames[static_cast<std::size_t>(top)];
        std::string& out = winner->text;
        out.clear();
        // Only the first slot is replaced; a text without one is written whole.
        const std::size_t at = winnerText.find(kColorSlot);
        if (at == std::string::npos) {
            out.append(winnerText);
        } else {
            out.append(winnerText, 0, at);
            out.append(name);
            out.append(winnerText, at + kColorSlot.size());
        }
    }
}

}  // namespace tp
