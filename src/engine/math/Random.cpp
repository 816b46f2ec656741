/*
 * Draws reproducible 32-bit numbers from a 64-bit state that each draw moves on by one multiply
 * and one add. Both Seed overloads end in SeedWithIncrement, and Range scales draws from NextU32
 * to an interval. Range may take more than one draw, so equal seeds give equal results only while
 * the calls and their bounds also match.
 */
#include "engine/math/Random.h"

namespace tp {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kDefaultIncrement = 1442695040888963407ULL;
}  // namespace

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

Random::Random(std::uint64_t seed, std::uint64_t stream) {
    Seed(seed, stream);
}

void Random::Seed(std::uint64_t seed) {
    SeedWithIncrement(seed, kDefaultIncrement);
}

void Random::Seed(std::uint64_t seed, std::uint64_t stream) {
    // The increment must be odd for the state to run through all 2^64 values. Stream 3 gives 7;
    // the shift drops the stream's top bit.
    SeedWithIncrement(seed, (stream << 1U) | 1U);
}

void Random::SeedWithIncrement(std::uint64_t seed, std::uint64_t increment) {
    increment_ = increment;
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(old >> 59U);
    // The mask turns a left shift by 32, undefined when rotation is 0, into a shift by 0.
    return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits 32 unsigned bits even for INT_MIN..INT_MAX; 64-bit math keeps it exact.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    // Lemire's multiply-and-reject: the high word of draw * span is uniform once the low words
    // below 2^32 mod span are rejected.
    std::uint64_t product = static_cast<std::uint64_t>(NextU32()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // Unsigned negation gives 2^32 - span, which has the same remainder as 2^32: for span 6
        // the threshold is 4. It is below span, so the outer test skips this division for most
        // draws.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextU32()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32U));
}

}  // namespace tp
