#pragma once

#include <cstdint>

namespace tp {

// PCG32 (XSH-RR output, 64-bit LCG state). Our own generator, not the standard library's, so
// that native and browser builds draw the same numbers from the same seed.
//
// Seeding follows the reference pcg32_srandom_r(initstate, initseq): the increment is
// (stream << 1) | 1, the state starts at 0, the generator steps once, the seed is added to the
// state and the generator steps once more. Without a stream the increment is the reference
// default 1442695040888963407, so Random(s) draws what the reference pcg32 seeded with s draws.
class Random {
public:
    explicit Random(std::uint64_t seed = 0);
    Random(std::uint64_t seed, std::uint64_t stream);

    void Seed(std::uint64_t seed);
    void Seed(std::uint64_t seed, std::uint64_t stream);

    std::uint32_t NextU32();

    // Uniform integer in [minInclusive, maxExclusive), without modulo bias. Returns
    // minInclusive when maxExclusive <= minInclusive (and then draws nothing).
    int Range(int minInclusive, int maxExclusive);

private:
    void SeedWithIncrement(std::uint64_t seed, std::uint64_t increment);

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace tp
