#pragma once

#include <string_view>

namespace tp {

// Content members once written misspelt. Files are read with either spelling (stored files keep
// working), and the correct one is what schemas, docs and shipped content use; the code's own
// names keep the old spelling.
struct ContentSpelling {
    std::string_view correct;
    std::string_view old;
};
inline constexpr ContentSpelling kAccelerationSpelling{"Acceleration", "Aceleration"};
inline constexpr ContentSpelling kCheckToWpDistanceSpelling{"CheckToWpDistance",
                                                            "CheckToWpDistangce"};
inline constexpr ContentSpelling kNeighbourSpelling{"neighbour", "neightbour"};
inline constexpr ContentSpelling kContentSpellings[] = {
    kAccelerationSpelling, kCheckToWpDistanceSpelling, kNeighbourSpelling};

}  // namespace tp
