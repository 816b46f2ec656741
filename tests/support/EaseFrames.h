#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace tp::test {

// The ease-frame table: for every ease and every tween length from one frame to ten seconds, the
// value a tween from 0 to 1 sets on each of its frames, as float bits in hex. Rows up to a second
// list every value; longer ones give the FNV-1a hash of the bits, to keep the file small.
inline constexpr int kEaseTableFrames = 600;
inline constexpr int kEaseTableListedFrames = 60;

struct EaseName {
    Ease ease;
    const char* name;
};
inline constexpr EaseName kEaseNames[] = {{Ease::Linear, "linear"},
                                          {Ease::SineInOut, "sineInOut"},
                                          {Ease::CircOut, "circOut"},
                                          {Ease::CircIn, "circIn"}};

// What the tween sets, step by step, until it has ended (at most frames + 1 steps).
inline std::vector<float> EaseFrameValues(Ease ease, int frames) {
    TweenManager tweens;
    std::vector<float> values;
    const TweenHandle tween =
        tweens.TweenFloat([] { return 0.0f; }, [&values](float v) { values.push_back(v); }, 1.0f,
                          static_cast<float>(frames) / 60.0f);
    tweens.SetEase(tween, ease);
    for (int i = 0; i <= frames && tweens.IsActive(tween); ++i) tweens.Step(1.0f);
    return values;
}

inline std::string Hex(std::uint64_t v, int digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
}

// One row of the table: "name frames" and then the values or "#" and their hash.
inline std::string EaseTableRow(const EaseName& e, int frames, const std::vector<float>& values) {
    std::string row = std::string(e.name) + " " + std::to_string(frames);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const float v : values) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        if (frames <= kEaseTableListedFrames) row += " " + Hex(bits, 8);
        for (int b = 0; b < 4; ++b) {
            hash ^= (bits >> (8 * b)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    if (frames > kEaseTableListedFrames) row += " #" + Hex(hash, 16);
    return row;
}

}  // namespace tp::test
