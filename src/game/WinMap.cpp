/*
 * Paints a solved level's margins over its picture: coloured bands along the tracks, start discs,
 * rings for the best placement and a legend. The win_map functions choose the colours, with
 * ScaleFor giving the range and Shade the colour within it, and the legend bar uses the same Shade
 * so that it matches the cells. The shapes and letters reach the image through Blend, which clips
 * and mixes, so what is drawn later lies on top. Shape edges are softened by passing Blend a
 * coverage worked out from the distance to the shape.
 */
#include "game/WinMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <stb/stb_truetype.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/math/FloatText.h"
#include "engine/ui/Font.h"

namespace tp {

namespace win_map {

namespace {

// Light to dark, from a margin just above 0 to the scale's end.
constexpr glm::vec4 kWinLight{0.82f, 0.90f, 0.96f, 1.0f};
constexpr glm::vec4 kWinDark{0.13f, 0.40f, 0.67f, 1.0f};
constexpr glm::vec4 kLossLight{0.99f, 0.86f, 0.78f, 1.0f};
constexpr glm::vec4 kLossDark{0.70f, 0.09f, 0.17f, 1.0f};

}  // namespace

Scale ScaleFor(const SolveReport& report) {
    float win = 0.0f, loss = 0.0f;
    for (const TrackMap& map : report.tracks)
        for (const TrackCell& cell : map.cells) {
            // Unplayed cells are drawn grey, so they must not stretch the scale.
            if (!cell.played) continue;
            float& most = cell.win ? win : loss;
            most = std::max(most, std::abs(cell.marginPercent));
        }
    auto round = [](float most) {
        // The steps must stay in rising order, as the first one that is large enough is taken.
        for (float s : {2.0f, 5.0f, 10.0f, 20.0f, 25.0f, 50.0f})
            if (most <= s) return s;
        return 100.0f;
    };
    return {round(win), round(loss)};
}

// The side comes from `win` and not from the sign of `points`, so a margin of 0 still gets a light
// blue or a light red. With a scale of 10, 5 points lie halfway between light and dark, and 10 or
// more give the darkest colour.
glm::vec4 Shade(bool win, float points, float scale) {
    const float t = std::clamp(std::abs(points) / scale, 0.0f, 1.0f);
    return win ? glm::mix(kWinLight, kWinDark, t) : glm::mix(kLossLight, kLossDark, t);
}

glm::vec4 CellColor(const TrackCell& cell, const Scale& scale) {
    if (cell.kind != SpotKind::Playable || !cell.played) return kGrey;
    return Shade(cell.win, cell.marginPercent, cell.win ? scale.win : scale.loss);
}

}  // namespace win_map

namespace {

// Mixes `color` over one pixel of four bytes, leaving its fourth byte as it was. A pixel outside
// the image or an alpha of 0 or less changes nothing, and an alpha above 1 counts as 1, so callers
// can pass a plain distance sum. For example, 100 under a full channel at alpha 0.5 becomes 177.5,
// rounded to 178.
void Blend(PixelImage& image, int x, int y, glm::vec4 color, float alpha) {
    if (!image.Contains(x, y) || alpha <= 0.0f) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    const float a = std::min(alpha, 1.0f) * color.a;
    for (int c = 0; c < 3; ++c) {
        const float under = static_cast<float>(image.pixels[i + static_cast<std::size_t>(c)]);
        const float over = color[c] * 255.0f;
        image.pixels[i + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround(under + (over - under) * a));
    }
}

// A line `radius` pixels either side of a segment, with round ends and a soft edge.
void Capsule(PixelImage& image, glm::vec2 a, glm::vec2 b, float radius, glm::vec4 color) {
    // The box reaches one pixel past the radius to take in the soft edge.
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius - 1.0f));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius + 1.0f));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius - 1.0f));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius + 1.0f));
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, image.width - 1); ++x) {
            // Distances are measured from the pixel's centre, hence the half.
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The nearest point of the segment, as a fraction from a to b; the clamp gives the
            // round ends. A segment without length keeps t at 0 and so draws a disc, which is how
            // DrawWinMap makes the start points.
            const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::distance(p, a + t * ab);
            // With a radius of 4 the colour is full up to a distance of 3.5, half at 4 and gone at
            // 4.5.
            Blend(image, x, y, color, radius + 0.5f - d);
        }
}

// `width` is centred on `radius`: radius 10 and width 4 give full colour from 8.5 to 11.5 and fade
// out at 7.5 and 12.5. The loops are not cut to the image, as Blend drops the pixels outside.
void Ring(PixelImage& image, glm::vec2 at, float radius, float width, glm::vec4 color) {
    const int r = static_cast<int>(std::ceil(radius + width + 1.0f));
    for (int y = static_cast<int>(at.y) - r; y <= static_cast<int>(at.y) + r; ++y)
        for (int x = static_cast<int>(at.x) - r; x <= static_cast<int>(at.x) + r; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float off = std::abs(glm::distance(p, at) - radius);
            Blend(image, x, y, color, width * 0.5f + 0.5f - off);
        }
}

// x1 and y1 are exclusive, so boxes that share an edge do not blend the same pixels twice.
void Box(PixelImage& image, int x0, int y0, int x1, int y1, glm::vec4 color) {
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            Blend(image, x, y, color, 1.0f);
}

// Plain text of printable ASCII, its baseline at `y`; returns the width drawn.
class Lettering {
public:
    // stb_truetype keeps a pointer to the font's bytes instead of a copy, so the font must outlive
    // this object. Without a usable font ready_ stays false, Width gives 0 and Draw does nothing.
    explicit Lettering(const Font* font) {
        if (font && !font->bytes().empty() &&
            stbtt_InitFont(&info_, font->bytes().data(),
                           stbtt_GetFontOffsetForIndex(font->bytes().data(), 0)))
            ready_ = true;
    }
    // Sums the same advances that Draw steps by, without kerning in either, so text placed by its
    // width ends where expected.
    float Width(const std::string& text, float size) const {
        if (!ready_) return 0.0f;
        const float scale = stbtt_ScaleForPixelHeight(&info_, size);
        float w = 0.0f;
        for (char c : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
            w += static_cast<float>(advance) * scale;
        }
        return w;
    }
    void Draw(PixelImage& image, const std::string& text, float x, float y, float size,
              glm::vec4 color) const {
        if (!ready_) return;
        const float scale = stbtt_ScaleForPixelHeight(&info_, size);
        for (char c : text) {
            int w = 0, h = 0, xoff = 0, yoff = 0;
            // The offsets lead from the pen on the baseline to the bitmap's top-left corner, so
            // yoff is negative for what stands above the line. A space has no bitmap and a size of
            // 0, and the loops then do nothing.
            unsigned char* bitmap =
                stbtt_GetCodepointBitmap(&info_, scale, scale, c, &w, &h, &xoff, &yoff);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    Blend(image, static_cast<int>(x) + xoff + i, static_cast<int>(y) + yoff + j,
                          color, static_cast<float>(bitmap[j * w + i]) / 255.0f);
            stbtt_FreeBitmap(bitmap, nullptr);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
            // The pen keeps its fraction and is cut to whole pixels only when drawing, so rounding
            // does not add up along the text.
            x += static_cast<float>(advance) * scale;
        }
    }

private:
    stbtt_fontinfo info_{};
    bool ready_ = false;
};

// The sign is written here and the number from its absolute value, so wins show a plus and 0 has
// no sign.
std::string Signed(float v) {
    return (v > 0.0f ? "+" : v < 0.0f ? "-" : "") + FormatFloat(std::abs(v));
}

// The scale as a bar at the bottom: losses left, wins right, then the grey and the ring.
void DrawLegend(PixelImage& image, const WinMapOverlay& overlay, const Font* font) {
    const Lettering letters(font);
    // Sizes follow the image's width, so the legend keeps its proportions: at 1200 pixels a unit
    // is 30, the text 33 and the panel about 186 high.
    const float unit = static_cast<float>(image.width) / 40.0f;  // a legend unit, pixels
    const float text = 1.1f * unit;
    const int top = image.height - static_cast<int>(6.2f * unit);
    Box(image, 0, top, image.width, image.height, glm::vec4(0.0f, 0.0f, 0.0f, 0.72f));
    const glm::vec4 white(1.0f);
    const float barLeft = 2.0f * unit, barRight = static_cast<float>(image.width) - 2.0f * unit;
    const float barTop = static_cast<float>(top) + 2.2f * unit, barBottom = barTop + 1.2f * unit;
    const float middle = 0.5f * (barLeft + barRight);
    for (int x = static_cast<int>(barLeft); x < static_cast<int>(barRight); ++x) {
        // Runs from -1 at the left end to 1 at the right, which with a scale of 1 covers the full
        // range of Shade on both sides. Three quarters of the way along, t is 0.5, the middle
        // shade of a win.
        const float t = (static_cast<float>(x) + 0.5f - middle) / (middle - barLeft);
        const glm::vec4 c = win_map::Shade(t >= 0.0f, t, 1.0f);
        Box(image, x, static_cast<int>(barTop), x + 1, static_cast<int>(barBottom), c);
    }
    const float labelY = barTop - 0.5f * unit;
    letters.Draw(image, "loss margin, points", barLeft, labelY, text, white);
    const std::string winText = "win margin, points";
    letters.Draw(image, winText, barRight - letters.Width(winText, text), labelY, text, white);
    const float tickY = barBottom + 1.3f * unit;
    // Fractions of each half of the bar, and the margins they stand for.
    for (float f : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
        // Each half is labelled by its own scale: a loss scale of 50 and a win scale of 10 give
        // -50, -25, 0, +5 and +10. Equal lengths on the two halves can thus stand for different
        // margins.
        const std::string s = Signed(f * (f < 0.0f ? overlay.scale.loss : overlay.scale.win));
        const float x = middle + f * (middle - barLeft);
        const float w = letters.Width(s, text);
        // Labels are centred on their tick, but the end ones are pushed inwards when they would
        // pass the image's side.
        const float left = std::clamp(x - 0.5f * w, 0.3f * unit,
                                      static_cast<float>(image.width) - w - 0.3f * unit);
        letters.Draw(image, s, left, tickY, text, white);
    }
    const float keyY = static_cast<float>(image.height) - 0.7f * unit;
    Box(image, static_cast<int>(barLeft), static_cast<int>(keyY - 0.9f * unit),
        static_cast<int>(barLeft + 2.0f * unit), static_cast<int>(keyY), win_map::kGrey);
    letters.Draw(image, "too close or refused", barLeft + 2.5f * unit, keyY, text, white);
    const float ringX = middle + 2.0f * unit;
    Ring(image, glm::vec2(ringX, keyY - 0.45f * unit), 0.45f * unit, 0.2f * unit, white);
    letters.Draw(image, "best placement", ringX + unit, keyY, text, white);
}

}  // namespace

// The order of drawing is the order of covering: bands, start discs, best rings, and the legend
// over whatever lies at the bottom. Each track needs as many `along` values as points, and
// cellEnds in rising order for the search below.
void DrawWinMap(PixelImage& image, const WinMapOverlay& overlay, const Font* font) {
    const glm::vec4 edge(0.08f, 0.08f, 0.08f, 1.0f);
    std::vector<float> nearest, alongAt;
    for (const WinMapOverlay::Track& track : overlay.tracks) {
        // A dark edge under the whole track first.
        for (std::size_t i = 1; i < track.points.size(); ++i)
            Capsule(image, track.points[i - 1], track.points[i], overlay.halfWidth + 2.0f, edge);
        // Each pixel of the band takes the cell of the nearest point of the centre line, so
        // cells meet square across the band, bends included.
        nearest.assign(
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
            std::numeric_limits<float>::max());
        alongAt.assign(nearest.size(), 0.0f);
        // Half a pixel beyond the band, for the soft edge.
        const float reach = overlay.halfWidth + 0.5f;
        for (std::size_t i = 1; i < track.points.size(); ++i) {
            const glm::vec2 a = track.points[i - 1], b = track.points[i];
            const glm::vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
            const int x1 =
                std::min(image.width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
            const int y1 =
                std::min(image.height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    const float t =
                        len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                    const float d = glm::distance(p, a + t * ab);
                    const std::size_t k =
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x);
                    // Only a strictly nearer segment takes the pixel, so at a joint, where both
                    // are equally near, the earlier one keeps it.
                    if (d > reach || d >= nearest[k]) continue;
                    nearest[k] = d;
                    // Distance along the track, interpolated within the segment: between 100 and
                    // 140, a t of 0.25 gives 110.
                    alongAt[k] = track.along[i - 1] + t * (track.along[i] - track.along[i - 1]);
                }
        }
        // Colouring waits until every segment has been measured. Blending in the loop above would
        // paint pixels near a bend more than once, with colours of cells that are not the nearest.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::size_t k =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                    static_cast<std::size_t>(x);
                // Pixels that no segment reached still hold the largest float and drop out here.
                // The test for empty colours also keeps size() - 1 below from wrapping round.
                if (nearest[k] > reach || track.colors.empty()) continue;
                // The first end greater than the distance, so an end belongs to the next cell:
                // with ends 10, 20 and 30, a distance of 10 falls in cell 1. A distance of 30
                // finds no end, and the min below puts it in the last cell.
                const auto cell =
                    std::upper_bound(track.cellEnds.begin(), track.cellEnds.end(), alongAt[k]);
                const std::size_t c =
                    std::min<std::size_t>(static_cast<std::size_t>(cell - track.cellEnds.begin()),
                                          track.colors.size() - 1);
                Blend(image, x, y, track.colors[c], reach - nearest[k]);
            }
    }
    for (const auto& d : overlay.starts) {
        // A white disc two pixels larger goes first and leaves a white rim round the coloured one.
        Capsule(image, d.at, d.at, d.radius + 2.0f, glm::vec4(1.0f));
        Capsule(image, d.at, d.at, d.radius, d.color);
    }
    for (const auto& d : overlay.best) {
        // The wider dark ring underneath shows 1.5 pixels on either side of the coloured one, so
        // it stands out from any band.
        Ring(image, d.at, d.radius, 7.0f, edge);
        Ring(image, d.at, d.radius, 4.0f, d.color);
    }
    DrawLegend(image, overlay, font);
}

}  // namespace tp
