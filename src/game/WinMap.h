#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/PixelImage.h"
#include "game/LevelSolver.h"

namespace tp {

class Font;

// The colours of the win map: a diverging scale from losses (reds) to wins (blues), with no
// neutral middle, so the sign of a margin shows however small it is; grey where a press places
// no point.
namespace win_map {
inline constexpr glm::vec4 kGrey{0.50f, 0.50f, 0.50f, 1.0f};
// The margins, in points, the strongest colours stand for, each side on its own (a deep loss
// would otherwise wash out every win): the roundest number that holds every margin of the map.
struct Scale {
    float win = 10.0f;
    float loss = 10.0f;
};
[[nodiscard]] Scale ScaleFor(const SolveReport& report);
[[nodiscard]] glm::vec4 CellColor(const TrackCell& cell, const Scale& scale);
}  // namespace win_map

// What goes over the level's picture, in image pixels (origin top-left).
struct WinMapOverlay {
    // A track's centre line and its cells, each a colour over [cellEnds[i - 1], cellEnds[i]) of
    // the distance along it (from 0).
    struct Track {
        std::vector<glm::vec2> points;
        std::vector<float> along;  // distance along the track at each point
        std::vector<float> cellEnds;
        std::vector<glm::vec4> colors;
    };
    struct Disc {
        glm::vec2 at{0.0f};
        float radius = 0.0f;
        glm::vec4 color{1.0f};
    };
    // Drawn in order: later tracks cover earlier ones.
    std::vector<Track> tracks;
    float halfWidth = 4.0f;    // of a track's band, pixels
    std::vector<Disc> starts;  // the level's own start points, redrawn over the bands
    std::vector<Disc> best;    // the best placement's points, drawn as rings
    win_map::Scale scale;
};

// Draws the overlay and the legend (at the bottom) into `image`. Without a font the legend has
// no words.
void DrawWinMap(PixelImage& image, const WinMapOverlay& overlay, const Font* font);

}  // namespace tp
