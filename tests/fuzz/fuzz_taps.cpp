// The command line's --tap, --tap-track and --screen texts. One option per input line: a first
// character 's' is a --screen, 't' a --tap-track, anything else a --tap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/MatchArgs.h"
#include "game/MatchRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<TapSpec> specs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line[0] == 's') {
            int w = -1, h = -1;
            if (app::ParseScreenSize(std::string(line.substr(1)), w, h) && (w < 16 || h < 16))
                std::abort();
        } else {
            specs.push_back({line[0] == 't', std::string(line.substr(1))});
        }
    }
    std::vector<ScriptedTap> taps;
    if (ParseTaps(specs, taps).empty()) {
        // Accepted taps are what a match can play: one per frame, in order, at finite places.
        if (taps.size() != specs.size()) std::abort();
        int previous = 0;
        for (const ScriptedTap& t : taps) {
            if (t.frame <= previous) std::abort();
            previous = t.frame;
            if (t.screen ? !(std::isfinite(t.screen->x) && std::isfinite(t.screen->y))
                         : (t.track.empty() || !std::isfinite(t.distance)))
                std::abort();
        }
    }
    return 0;
}
