#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tp {

// The colours of the game. The value names are written into the debug log.
enum class PlayerColor : std::int32_t {
    ORANGE = 0,
    RED = 1,
    BLUE = 2,
    GREEN = 3,
    PINK = 4,
    BLACK = 5,
    VIOLET = 6,
    BROWN = 7,
};

inline constexpr int kPlayerColorCount = 8;

// "ORANGE", "RED", ...; "?" for a value outside the enumeration.
[[nodiscard]] std::string_view PlayerColorName(PlayerColor color);
// The colour with the given value name, if there is one.
[[nodiscard]] std::optional<PlayerColor> PlayerColorFromName(std::string_view name);

// Outcome of a touch.
enum class PlayerPointPlacedType : std::int32_t {
    Hit = 0,
    HitTutorial = 1,
    MissTutorial = 2,
    OutOfLine = 3,
    TooClose = 4,
};

[[nodiscard]] std::string_view PlayerPointPlacedTypeName(PlayerPointPlacedType type);

}  // namespace tp
