// A level file played as a match: read and checked as `trackpaint check FILE` checks it, and
// once it passes, played headless as `trackpaint sim --level FILE` plays it for a bounded number
// of frames. The input is a head of fixed size (seed, screen size and up to 24 presses, each a
// screen pixel anywhere, on or off the screen, or a distance along one of the level's tracks)
// and the level file after it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "game/MatchRunner.h"

namespace {
constexpr std::size_t kMaxTaps = 24;
constexpr std::size_t kTapBytes = 10;  // frame gap, kind, 8 bytes of place
// Seed, screen flag and size, the count of presses, then the presses.
constexpr std::size_t kTapsAt = 1 + 5 + 1;
constexpr std::size_t kHeadBytes = kTapsAt + kMaxTaps * kTapBytes;
constexpr int kTail = 60;
constexpr int kMaxFrames = 2400;

float FloatFrom(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The bytes [offset, offset + length) of the head, as far as the input has them.
tp::fuzz::ByteReader Part(const std::uint8_t* data, std::size_t head, std::size_t offset,
                          std::size_t length) {
    const std::size_t begin = std::min(offset, head);
    return {data + begin, std::min(head, offset + length) - begin};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    const std::size_t head = std::min(size, kHeadBytes);
    static const std::string path = fuzz::ScratchDir() + "/level.json";
    fuzz::WriteFile(path,
                    std::string_view(reinterpret_cast<const char*>(data) + head, size - head));
    auto content = std::make_shared<ContentSet>(fuzz::ShippedGameAndHud());
    ContentErrors errors;
    const int file = AddLevelFile(*content, path, errors);
    fuzz::RunCheckCommandChecks(*content, errors);
    fuzz::Consume(errors);
    if (!errors.empty() || file < 0) return 0;
    const LevelFile& level = content->levelFiles[static_cast<std::size_t>(file)];

    fuzz::ByteReader in = Part(data, head, 0, kTapsAt);
    MatchOptions options;
    options.levelFile = path;
    options.seed = in.Byte();
    const std::uint8_t screen = in.Byte();
    const std::uint16_t w = in.U16(), h = in.U16();
    if (screen & 1) {
        options.screenWidth = 16 + w % 4000;
        options.screenHeight = 16 + h % 4000;
    }
    const int width = options.screenWidth ? options.screenWidth : content->game.referenceScreen.x;
    const int height =
        options.screenHeight ? options.screenHeight : content->game.referenceScreen.y;
    const std::size_t taps = in.Byte() % (kMaxTaps + 1);
    int frame = 0;
    for (std::size_t t = 0; t < taps; ++t) {
        fuzz::ByteReader place = Part(data, head, kTapsAt + kTapBytes * t, kTapBytes);
        ScriptedTap tap;
        frame += 1 + place.Byte() % 64;
        tap.frame = frame;
        const std::uint8_t kind = place.Byte();
        if (kind % 4 == 0 && !level.tracks.empty()) {
            tap.track = level.tracks[place.Byte() % level.tracks.size()].id;
            tap.distance = static_cast<float>(place.U16()) / 1000.0f;
        } else if (kind % 4 == 1) {
            // Anything a float holds, as a hand-written --tap could say (infinities excepted).
            const float x = FloatFrom(place.U32()), y = FloatFrom(place.U32());
            tap.screen = glm::vec2(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
        } else {
            // Mostly on the screen, a little beyond its edges.
            tap.screen = glm::vec2(static_cast<float>(place.U16() % (width + 64)) - 32.0f,
                                   static_cast<float>(place.U16() % (height + 64)) - 32.0f);
        }
        options.taps.push_back(tap);
    }
    options.content = std::move(content);
    options.tail = kTail;
    options.frames = std::min(kMaxFrames, frame + 600);
    const MatchReport report = RunMatch(options);
    if (report.exitCode == 2) {
        // A level `check` passes and presses `sim` accepts must always play.
        std::fprintf(stderr, "match refused: %s\n", report.error.c_str());
        std::abort();
    }
    return 0;
}
