/*
 * Converts two enums to text, and colours back, through tables indexed by the enumerators' numeric
 * values; reordering an enum means reordering its table.
 */
#include "shared/PlayerColor.h"

#include <array>

namespace tp {

namespace {
// Too many names fail to compile, but too few leave empty names at the end.
constexpr std::array<std::string_view, kPlayerColorCount> kNames = {
    "ORANGE", "RED", "BLUE", "GREEN", "PINK", "BLACK", "VIOLET", "BROWN"};
constexpr std::array<std::string_view, 5> kOutcomeNames = {"Hit", "HitTutorial", "MissTutorial",
                                                           "OutOfLine", "TooClose"};
}  // namespace

std::string_view PlayerColorName(PlayerColor color) {
    const auto i = static_cast<std::int32_t>(color);
    // The signed check also catches negative values before the cast to size_t.
    if (i < 0 || i >= kPlayerColorCount) return "?";
    return kNames[static_cast<std::size_t>(i)];
}

std::optional<PlayerColor> PlayerColorFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact and case-sensitive: "BLUE" gives value 2, "blue" gives nullopt.
        if (kNames[i] == name) return static_cast<PlayerColor>(i);
    }
    return std::nullopt;
}

std::string_view PlayerPointPlacedTypeName(PlayerPointPlacedType type) {
    const auto i = static_cast<std::int32_t>(type);
    if (i < 0 || i >= static_cast<std::int32_t>(kOutcomeNames.size())) return "?";
    return kOutcomeNames[static_cast<std::size_t>(i)];
}

}  // namespace tp
