// Presses on a shipped level, played as `trackpaint sim` plays them for a bounded number of
// frames: the level, the screen size and every press (a screen pixel anywhere, on or off the
// screen, or a distance along one of the level's tracks) come from the input.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "game/MatchRunner.h"

namespace {
constexpr int kMaxTaps = 24;
constexpr int kTail = 60;
constexpr int kMaxFrames = 2400;

float FloatFrom(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    static const auto content = std::make_shared<const ContentSet>(fuzz::ShippedContent());
    fuzz::ByteReader in(data, size);
    MatchOptions options;
    options.content = content;
    const std::size_t file = in.Byte() % content->levelFiles.size();
    options.levelFile = content->levelFileNames[file];
    const LevelFile& level = content->levelFiles[file];
    options.seed = in.Byte();
    if (const std::uint8_t screen = in.Byte(); screen & 1) {
        options.screenWidth = 16 + in.U16() % 4000;
        options.screenHeight = 16 + in.U16() % 4000;
    }
    const int width = options.screenWidth ? options.screenWidth : content->game.referenceScreen.x;
    const int height =
        options.screenHeight ? options.screenHeight : content->game.referenceScreen.y;
    int frame = 0;
    while (!in.empty() && options.taps.size() < kMaxTaps) {
        ScriptedTap tap;
        frame += 1 + in.Byte() % 64;
        tap.frame = frame;
        const std::uint8_t kind = in.Byte();
        if (kind % 4 == 0 && !level.tracks.empty()) {
            tap.track = level.tracks[in.Byte() % level.tracks.size()].id;
            tap.distance = static_cast<float>(in.U16()) / 1000.0f;
        } else if (kind % 4 == 1) {
            // Anything a float holds, as a hand-written --tap could say (infinities excepted).
            const float x = FloatFrom(in.U32()), y = FloatFrom(in.U32());
            tap.screen = glm::vec2(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
        } else {
            // Mostly on the screen, a little beyond its edges.
            tap.screen = glm::vec2(static_cast<float>(in.U16() % (width + 64)) - 32.0f,
                                   static_cast<float>(in.U16() % (height + 64)) - 32.0f);
        }
        options.taps.push_back(tap);
    }
    options.tail = kTail;
    options.frames = std::min(kMaxFrames, frame + 600);
    const MatchReport report = RunMatch(options);
    if (report.exitCode == 2) {
        // Shipped content and valid presses must always play.
        std::fprintf(stderr, "match refused: %s\n", report.error.c_str());
        std::abort();
    }
    return 0;
}
