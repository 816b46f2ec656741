#pragma once

#include <cstddef>
#include <vector>

namespace tp::test {

// Tests that sweep everything (every level, every stress level, hundreds of kills) sweep it all
// in the optimised build; the sanitizer build, many times slower, takes a fixed sample spread
// over the whole, so every kind of case still runs there and each test stays short.
inline constexpr bool kFullSweeps = TP_FULL_SWEEPS != 0;

// How many rounds a repeated trial runs.
[[nodiscard]] inline int SweepCount(int full, int sampled) {
    return kFullSweeps ? full : sampled;
}

// The indices of `n` items to visit: all of them, or about `sampled` spread evenly, the first
// and the last always among them.
[[nodiscard]] inline std::vector<std::size_t> SweepIndices(std::size_t n, std::size_t sampled) {
    std::vector<std::size_t> out;
    if (kFullSweeps || n <= sampled || sampled < 2) {
        for (std::size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    for (std::size_t k = 0; k < sampled; ++k) out.push_back(k * (n - 1) / (sampled - 1));
    return out;
}

}  // namespace tp::test
