// The level generator. A candidate is drawn as a network: joints (points where tracks meet or
// end) and paths through them, each stretch between two joints shaped by the family's shapes;
// then bridges (tracks lifted over the others, joining none), portal pairs on junctions, rival
// start points away from joints and other tracks, and the player's point count. Every draw comes
// from our own generator (PCG32) and our own trigonometry, and every coordinate is rounded to
// 0.01, so a candidate is the same file on every platform.
#include "game/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/content/JsonWriter.h"
#include "engine/math/FloatText.h"
#include "engine/math/Random.h"
#include "engine/math/Trig.h"
#include "engine/spline/SplineCurve.h"
#include "game/DifficultyCheck.h"
#include "game/GameContent.h"
#include "game/LevelSolver.h"
#include "game/LevelWarnings.h"
#include "game/ScreenFit.h"
#include "track/LevelFile.h"

namespace tp {

namespace {

namespace fs = std::filesystem;
using Shape = GeneratorRecipe::Shape;
using Join = GeneratorRecipe::Join;

constexpr float kPi = 3.14159265f;
// Must stay negative: ShapeOf counts a track as lifted when one of its points has z below zero.
constexpr float kLift = -0.1f;  // z of a bridge

// The starting state is a parameter so that MakeCandidateLevel can mix the seed into a family's
// hash. The cast to unsigned char keeps bytes above 127 the same whether char is signed or not.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Uniform draws from our own generator, in our own arithmetic.
class Draw {
public:
    Draw(std::uint64_t seed, std::uint64_t stream) : random_(seed, stream) {}
    float U(float a, float b) {
        // The top 24 bits fit a float exactly, so the unit value runs from 0 up to but not
        // including 1.
        const float unit = static_cast<float>(random_.NextU32() >> 8) * (1.0f / 16777216.0f);
        return a + (b - a) * unit;
    }
    // Range leaves out its upper bound, so adding one makes both ends of the recipe's range
    // possible.
    int I(IntRange r) { return random_.Range(r.min, r.max + 1); }
    int I(int lo, int hi) { return random_.Range(lo, hi + 1); }
    // The unit value never reaches 1, so a chance of 1 always succeeds and a chance of 0 never
    // does.
    bool Chance(float p) { return U(0.0f, 1.0f) < p; }
    float Sign() { return Chance(0.5f) ? 1.0f : -1.0f; }
    template <typename T>
    const T& Pick(const std::vector<T>& v) {
        // The list must hold at least one element, since an index is drawn from it without a test.
        return v[static_cast<std::size_t>(random_.Range(0, static_cast<int>(v.size())))];
    }
    template <typename T>
    void Shuffle(std::vector<T>& v) {
        // Swaps from the back with our own draws, because the order std::shuffle gives may differ
        // between standard libraries.
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i)
            std::swap(v[static_cast<std::size_t>(i)],
                      v[static_cast<std::size_t>(random_.Range(0, i + 1))]);
    }

private:
    Random random_;
};

float Round2(float v) {
    const float r = std::round(v * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r;  // never "-0"
}

// A quarter turn anticlockwise, (1, 0) to (0, 1). The length stays, so Stretch divides by it to
// get a unit normal.
glm::vec2 Perp(glm::vec2 d) {
    return {-d.y, d.x};
}

// The network of a candidate before it becomes tracks.
struct Net {
    // The joints are indexes into Net::joints. Paths that use the same index meet there, and
    // BuildTracks turns that shared use into a junction.
    struct Path {
        std::vector<int> joints;
        bool closed = false;
        // Extra control points after each joint (for a closed path the last stretch runs back
        // to the first joint); empty: drawn from the stretch's shape.
        std::vector<std::vector<glm::vec2>> between;
    };
    std::vector<glm::vec2> joints;
    std::vector<Path> paths;
    std::string name;  // what the network is, e.g. "Fork of 3"
    // Returns the index of the new joint. Adding a joint can move the others in memory, so keep
    // the index or a copy of the point, not a reference.
    int Joint(glm::vec2 p) {
        joints.push_back(p);
        return static_cast<int>(joints.size()) - 1;
    }
};

// The control points a stretch from a to b gets between its ends.
std::vector<glm::vec2> Stretch(Draw& d, glm::vec2 a, glm::vec2 b, Shape shape) {
    const glm::vec2 v = b - a;
    const float len = glm::length(v);
    // Ends this close give no direction to bend across, and dividing by the length would fail, so
    // the stretch gets no points.
    if (len < 1e-3f) return {};
    const glm::vec2 n = Perp(v) / len;
    switch (shape) {
        case Shape::Arc: {
            // One draw a statement: the order of operands is not fixed across compilers.
            const float side = d.Sign();
            // The middle moves to one side by 12 to 22 percent of the length: for a stretch of 4
            // that is 0.48 to 0.88.
            const float bow = side * len * d.U(0.12f, 0.22f);
            return {a + v * 0.5f + n * bow};
        }
        case Shape::S: {
            const float side = d.Sign();
            // The points at one and two thirds move to opposite sides by the same amount: a length
            // of 3 with a factor of 0.1 gives 0.3 one way, then 0.3 the other.
            const float bow = side * len * d.U(0.1f, 0.16f);
            return {a + v * (1.0f / 3.0f) + n * bow, a + v * (2.0f / 3.0f) - n * bow};
        }
        // Shapes without a case of their own are drawn nearly straight, with the middle at most 4
        // percent of the length off the line.
        default:
            return {a + v * 0.5f + n * (len * d.U(-0.04f, 0.04f))};
    }
}

// Mirrors and turns a network so each family shows in several orientations.
void Orient(Draw& d, Net& net, const GeneratorRecipe::Area& area) {
    const bool flipX = d.Chance(0.5f), flipY = d.Chance(0.5f);
    // Mirroring about the centre of the area keeps points inside it: between 0 and 6, x = 1
    // becomes 5. Both flips together make a half turn.
    const glm::vec2 c{0.5f * (area.minX + area.maxX), 0.5f * (area.minY + area.maxY)};
    auto apply = [&](glm::vec2& p) {
        if (flipX) p.x = 2.0f * c.x - p.x;
        if (flipY) p.y = 2.0f * c.y - p.y;
    };
    // The joints and the points a builder has already set must flip together, or a ring's curve
    // would leave its joints. Stretches still empty are drawn later, from the flipped joints.
    for (auto& p : net.joints) apply(p);
    for (auto& path : net.paths)
        for (auto& between : path.between)
            for (auto& p : between) apply(p);
}

void BuildFork(Draw& d, const GeneratorRecipe::Family& f, const GeneratorRecipe::Area& a,
               Net& net) {
    const float w = a.maxX - a.minX, h = a.maxY - a.minY;
    const float cx = 0.5f * (a.minX + a.maxX);
    // A fork needs two branches. A range of 1 to 4 is drawn as 2 to 4, and 0 to 1 becomes exactly
    // 2.
    const int branches =
        d.I(f.branches.min < 2 ? IntRange{2, std::max(2, f.branches.max)} : f.branches);
    // Two draws inside one braced point are in a fixed order, because braced initialisers are
    // evaluated from left to right. Plain call arguments are not.
    const int root = net.Joint({cx + d.U(-0.6f, 0.6f), a.minY + d.U(0.0f, 0.3f)});
    const int split = net.Joint({cx + d.U(-0.5f, 0.5f), a.minY + h * d.U(0.3f, 0.48f)});
    // The stem ends on the split joint that the branches start from, which makes the split a
    // junction.
    net.paths.push_back({{root, split}, false, {}});
    // A second split on one branch when there are few.
    const bool twice = branches == 2 && d.Chance(0.5f);
    for (int i = 0; i < branches; ++i) {
        // The branch ends sit in the middle of equal slots: a width of 6 and three branches give
        // 1, 3 and 5 from the left edge, each moved by up to 0.25.
        const float x = a.minX + w * (static_cast<float>(i) + 0.5f) / static_cast<float>(branches) +
                        d.U(-0.25f, 0.25f);
        const int end = net.Joint({x, a.maxY - d.U(0.0f, 0.9f)});
        if (twice && i == 1) {
            const glm::vec2 s = net.joints[static_cast<std::size_t>(split)];
            const glm::vec2 e = net.joints[static_cast<std::size_t>(end)];
            // The second split lies 45 to 60 percent of the way along the branch, measured before
            // the end moves aside on the next line.
            const int second = net.Joint(s + (e - s) * d.U(0.45f, 0.6f));
            // Makes room for the side branch, whose end lies near the middle of the area, and
            // stops at the area's edge.
            net.joints[static_cast<std::size_t>(end)].x = std::min(a.maxX, e.x + 0.6f);
            // The branch stays one track running through the second split, and the side branch
            // joins it there as a track of its own.
            net.paths.push_back({{split, second, end}, false, {}});
            const int side = net.Joint({cx + d.U(-0.3f, 0.3f), a.maxY - d.U(0.0f, 0.4f)});
            net.paths.push_back({{second, side}, false, {}});
        } else {
            net.paths.push_back({{split, end}, false, {}});
        }
    }
    // The second split adds one more end, so two branches that split again are named as 3.
    net.name = f.title + " of " + std::to_string(branches + (twice ? 1 : 0));
}

void BuildLadder(Draw& d, const GeneratorRecipe::Family& f, const GeneratorRecipe::Area& a,
                 Net& net, bool grid) {
    const float w = a.maxX - a.minX;
    // There are at least two columns, which also keeps the division by columns - 1 below valid.
    const int columns = grid ? d.I(2, 3) : 2;
    // At least one rung, since a range that starts at zero would allow columns with nothing
    // between them.
    const int rungs =
        d.I(f.branches.min < 1 ? IntRange{1, std::max(1, f.branches.max)} : f.branches);
    std::vector<float> xs;
    const float inset = d.U(0.2f, 0.7f);
    for (int c = 0; c < columns; ++c)
        xs.push_back(a.minX + inset +
                     (w - 2.0f * inset) * static_cast<float>(c) / static_cast<float>(columns - 1) +
                     d.U(-0.15f, 0.15f));
    // Each rung joint goes into both lists, its rung's and its column's. The shared index is what
    // joins the two tracks.
    std::vector<std::vector<int>> rungJoints(static_cast<std::size_t>(rungs));
    std::vector<std::vector<int>> columnJoints(static_cast<std::size_t>(columns));
    const float bottom = a.minY + d.U(0.0f, 0.4f), top = a.maxY - d.U(0.0f, 0.4f);
    // A column's list must run from bottom to top, because it becomes the path as it is: the
    // bottom end first, then the rungs, then the top end.
    for (int c = 0; c < columns; ++c)
        columnJoints[static_cast<std::size_t>(c)].push_back(
            net.Joint({xs[static_cast<std::size_t>(c)], bottom}));
    for (int r = 0; r < rungs; ++r) {
        // Spreads the rungs evenly and leaves out both ends: from 0 to 6 with two rungs they lie
        // at 2 and 4.
        const float y = bottom + (top - bottom) * (static_cast<float>(r) + 1.0f) /
                                     (static_cast<float>(rungs) + 1.0f);
        for (int c = 0; c < columns; ++c) {
            // A ladder draws a height for each end of a rung, so rungs slope. Grid rows stay
            // level.
            const float tilt = grid ? 0.0f : d.U(-0.5f, 0.5f);
            const int j = net.Joint({xs[static_cast<std::size_t>(c)], y + tilt});
            rungJoints[static_cast<std::size_t>(r)].push_back(j);
            columnJoints[static_cast<std::size_t>(c)].push_back(j);
        }
    }
    for (int c = 0; c < columns; ++c)
        columnJoints[static_cast<std::size_t>(c)].push_back(
            net.Joint({xs[static_cast<std::size_t>(c)], top}));
    for (auto& col : columnJoints) net.paths.push_back({col, false, {}});
    for (auto& rung : rungJoints) {
        if (grid) {
            // Rows run out to the sides of the area.
            std::vector<int> row;
            const glm::vec2 first = net.joints[static_cast<std::size_t>(rung.front())];
            const glm::vec2 last = net.joints[static_cast<std::size_t>(rung.back())];
            // A row is carried on only where more than one unit is left to the edge, so it gets no
            // very short stub. The row must stay ordered from left to right, so this joint goes in
            // first.
            if (first.x - a.minX > 1.0f && d.Chance(0.5f))
                row.push_back(net.Joint({a.minX, first.y}));
            row.insert(row.end(), rung.begin(), rung.end());
            if (a.maxX - last.x > 1.0f && d.Chance(0.5f))
                row.push_back(net.Joint({a.maxX, last.y}));
            net.paths.push_back({row, false, {}});
        } else {
            net.paths.push_back({rung, false, {}});
        }
    }
    net.name = grid ? f.title + " " + std::to_string(columns) + " by " + std::to_string(rungs)
                    : f.title + ", " + std::to_string(rungs) + (rungs == 1 ? " rung" : " rungs");
}

void BuildHub(Draw& d, const GeneratorRecipe::Family& f, const GeneratorRecipe::Area& a, Net& net,
              bool web) {
    const float w = a.maxX - a.minX, h = a.maxY - a.minY;
    const glm::vec2 c{0.5f * (a.minX + a.maxX) + d.U(-0.3f, 0.3f),
                      0.5f * (a.minY + a.maxY) + d.U(-0.3f, 0.3f)};
    // At least three spokes, so that the ring drawn through their ends encloses an area.
    const int spokes =
        d.I(f.branches.min < 3 ? IntRange{3, std::max(3, f.branches.max)} : f.branches);
    const float rx = 0.5f * w * d.U(0.8f, 0.95f), ry = 0.5f * h * d.U(0.62f, 0.85f);
    const float turn = d.U(0.0f, 2.0f * kPi);
    // A web always has its outer ring and takes no draw for it, since the second operand is then
    // not evaluated.
    const bool ring = web || d.Chance(0.7f);
    const int centre = net.Joint(c);
    std::vector<int> outer, inner;
    std::vector<float> angles;
    for (int i = 0; i < spokes; ++i) {
        // The spokes are evenly spread from a random first angle, each moved by up to 0.15
        // radians. The angles are kept because the rings must follow the same ones.
        const float t = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(spokes) +
                        d.U(-0.15f, 0.15f);
        angles.push_back(t);
        outer.push_back(net.Joint(c + glm::vec2(Cos(t) * rx, Sin(t) * ry)));
        // The inner joint lies halfway out on the same spoke, which is where the ring of scale 0.5
        // passes.
        if (web) inner.push_back(net.Joint(c + glm::vec2(Cos(t) * rx, Sin(t) * ry) * 0.5f));
    }
    // A ring through joints on an ellipse, its stretches following the ellipse.
    auto addRing = [&](const std::vector<int>& joints, float scale) {
        Net::Path path{joints, true, {}};
        for (int i = 0; i < spokes; ++i) {
            float t0 = angles[static_cast<std::size_t>(i)];
            float t1 = angles[static_cast<std::size_t>((i + 1) % spokes)];
            // The last stretch runs past the full turn. With spokes at 0, 1.57, 3.14 and 4.71 it
            // goes from 4.71 to 6.28 instead of back to 0, and its middle falls at 5.5.
            if (t1 < t0) t1 += 2.0f * kPi;
            std::vector<glm::vec2> mids;
            // Gaps wider than 1.6 radians get two points so that the curve keeps to the ellipse.
            // Three spokes lie about 2.09 apart and get two, while an even four lie 1.57 apart and
            // get one.
            const int n = (t1 - t0) > 1.6f ? 2 : 1;
            for (int k = 1; k <= n; ++k) {
                const float t = t0 + (t1 - t0) * static_cast<float>(k) / static_cast<float>(n + 1);
                mids.push_back(c + glm::vec2(Cos(t) * rx, Sin(t) * ry) * scale);
            }
            // One entry for each joint, in the same order, the last one leading back to the first
            // joint. DrawStretches leaves these alone because they are not empty.
            path.between.push_back(mids);
        }
        net.paths.push_back(path);
    };
    // In a web the spoke passes through its inner joint, so the inner ring and the spoke meet in a
    // junction there.
    for (int i = 0; i < spokes; ++i) {
        if (web)
            net.paths.push_back(
                {{centre, inner[static_cast<std::size_t>(i)], outer[static_cast<std::size_t>(i)]},
                 false,
                 {}});
        else
            net.paths.push_back({{centre, outer[static_cast<std::size_t>(i)]}, false, {}});
    }
    if (ring) addRing(outer, 1.0f);
    if (web) addRing(inner, 0.5f);
    // Without a ring the spokes only meet in the middle, so the family's title is replaced by
    // Star.
    net.name = (ring ? f.title : std::string("Star")) + " of " + std::to_string(spokes);
}

// Single tracks: hairpins, loops with tails, figure eights and spirals.
void BuildSingle(Draw& d, const GeneratorRecipe::Family& f, const GeneratorRecipe::Area& a,
                 Net& net) {
    const float w = a.maxX - a.minX, h = a.maxY - a.minY;
    const glm::vec2 c{0.5f * (a.minX + a.maxX), 0.5f * (a.minY + a.maxY)};
    // For single tracks the shape picks the kind of the whole track, not the bend of one stretch.
    // One that matches none of the cases below becomes a loop with tails.
    const Shape shape = d.Pick(f.shapes);
    if (shape == Shape::Hairpin) {
        const int bends =
            d.I(f.branches.min < 1 ? IntRange{1, std::max(1, f.branches.max)} : f.branches);
        // Each bend joins two neighbouring columns, so there is one column more than bends and the
        // step never divides by zero.
        const int columns = bends + 1;
        Net::Path path;
        const float inset = d.U(0.1f, 0.4f);
        const float step = (w - 2.0f * inset) / static_cast<float>(columns - 1);
        const float bottom = a.minY + d.U(0.0f, 0.4f), top = a.maxY - d.U(0.0f, 0.4f);
        for (int i = 0; i < columns; ++i) {
            const float x = a.minX + inset + step * static_cast<float>(i);
            const bool up = i % 2 == 0;
            // Columns between the first and the last stop half a step short at both ends, which
            // leaves room for a round turn. With a step of 2 that is 1 unit, and the bend's point
            // lies 1 unit to the side at full height.
            const float lo = bottom + (i == 0 ? 0.0f : 0.5f * step);
            const float hi = top - (i == columns - 1 ? 0.0f : 0.5f * step);
            path.joints.push_back(net.Joint({x, up ? lo : hi}));
            // The empty entry belongs to the straight column between its two joints, and the entry
            // after it to the bend. Leaving it out would shift the bends onto the wrong stretches.
            path.between.push_back({});
            path.joints.push_back(net.Joint({x, up ? hi : lo}));
            // The bend to the next column.
            if (i + 1 < columns) path.between.push_back({{x + 0.5f * step, up ? top : bottom}});
        }
        net.paths.push_back(path);
        net.name = f.title + ", " + std::to_string(bends) + (bends == 1 ? " bend" : " bends");
        return;
    }
    if (shape == Shape::Spiral) {
        const float turns = d.U(1.1f, 1.45f);
        const float t0 = d.U(0.0f, 2.0f * kPi);
        const float dir = d.Sign();
        Net::Path path;
        // About eight steps a turn: 1.3 turns give 10.4, rounded up to 11 steps and 12 points.
        const int n = static_cast<int>(std::ceil(turns * 8.0f));
        for (int i = 0; i <= n; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(n);
            // The radius grows from 35 percent to the full size along the way, so the turns do not
            // run over each other.
            const float r = 0.35f + 0.65f * s;
            const float t = t0 + dir * s * turns * 2.0f * kPi;
            path.joints.push_back(net.Joint(
                c + glm::vec2(Cos(t) * r * 0.5f * w * 0.92f, Sin(t) * r * 0.5f * h * 0.8f)));
            // An open path has one stretch fewer than joints. The entry left over at the end is
            // cut off when DrawStretches resizes the list.
            path.between.push_back({});
        }
        net.paths.push_back(path);
        net.name = f.title;
        return;
    }
    if (shape == Shape::FigureEight) {
        const bool upright = d.Chance(0.6f);
        // Two loops of radius r side by side take up 4r, so r is held to a quarter of the long
        // direction and half of the other.
        const float r = upright ? std::min(0.25f * h, 0.5f * w) * d.U(0.8f, 0.95f)
                                : std::min(0.25f * w, 0.5f * h) * d.U(0.85f, 0.98f);
        const int middle = net.Joint(c);
        // Both loops are closed paths through the same single joint, so the crossing becomes a
        // junction of two tracks.
        for (const float side : {-1.0f, 1.0f}) {
            Net::Path loop{{middle}, true, {{}}};
            const glm::vec2 centre =
                c + (upright ? glm::vec2(0.0f, side * r) : glm::vec2(side * r, 0.0f));
            // The starting angle points from the loop's centre back to the middle joint: the upper
            // loop has its centre above the joint and starts at minus a quarter turn, straight
            // down.
            const float start =
                upright ? (side < 0.0f ? 0.5f * kPi : -0.5f * kPi) : (side < 0.0f ? 0.0f : kPi);
            // Stretches the loop across the figure only. At the starting angle that component is
            // zero, so the loop still passes through the middle joint.
            const float sx = upright ? 0.5f * w / r * d.U(0.7f, 0.95f) : 1.0f;
            const float sy = upright ? 1.0f : 0.5f * h / r * d.U(0.5f, 0.7f);
            // Step 0 would be the middle joint itself, so seven shape points follow it, and the
            // closed path leads back to the joint.
            for (int k = 1; k < 8; ++k) {
                const float t = start + side * 2.0f * kPi * static_cast<float>(k) / 8.0f;
                loop.between[0].push_back(centre + glm::vec2(Cos(t) * r * sx, Sin(t) * r * sy));
            }
            net.paths.push_back(loop);
        }
        net.name = f.title;
        return;
    }
    // A loop with tails.
    const float rx = 0.5f * w * d.U(0.55f, 0.8f), ry = 0.5f * h * d.U(0.4f, 0.6f);
    const float dy = d.U(-0.6f, 0.6f);  // one draw a statement, as above
    const float dx = d.U(-0.3f, 0.3f);
    const glm::vec2 lc = c + glm::vec2(dx, dy);
    // The loop counts as one of the family's branches: a range of 1 to 3 gives 0 to 2 tails.
    const int tails = d.I(std::max(0, f.branches.min - 1), std::max(0, f.branches.max - 1));
    const int points = 8;
    const float turn = d.U(0.0f, 2.0f * kPi);
    Net::Path ring{{}, true, {}};
    std::vector<int> ringJoints;
    for (int k = 0; k < points; ++k) {
        const float t = turn + 2.0f * kPi * static_cast<float>(k) / static_cast<float>(points);
        ringJoints.push_back(net.Joint(lc + glm::vec2(Cos(t) * rx, Sin(t) * ry)));
        ring.between.push_back({});
    }
    ring.joints = ringJoints;
    net.paths.push_back(ring);
    // Every second ring point can carry a tail. Taking them in shuffled order means that no two
    // tails share a point or start at neighbouring ones.
    std::vector<int> slots{0, 2, 4, 6};
    d.Shuffle(slots);
    for (int i = 0; i < tails; ++i) {
        const int j = ringJoints[static_cast<std::size_t>(slots[static_cast<std::size_t>(i)])];
        const glm::vec2 p = net.joints[static_cast<std::size_t>(j)];
        // The tail points away from the loop's centre: from a ring point 2 units out it is 1.0 to
        // 1.8 long before it is held inside the area.
        glm::vec2 out = p + (p - lc) * d.U(0.5f, 0.9f);
        out.x = std::clamp(out.x, a.minX, a.maxX);
        out.y = std::clamp(out.y, a.minY, a.maxY);
        net.paths.push_back({{j, net.Joint(out)}, false, {}});
    }
    net.name = f.title + (tails == 0   ? ""
                          : tails == 1 ? " with a tail"
                                       : " with " + std::to_string(tails) + " tails");
}

// The points, closed flags and ids share one index, the track's. The ids stay empty until the
// bridges are added, because they are given by final position.
struct Built {
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    std::vector<std::vector<glm::vec3>> points;  // per track
    std::vector<bool> closed;
    std::vector<std::string> ids;
    std::vector<std::vector<std::pair<int, int>>> junctions;  // (track, point)
};

// Draws the shape of every stretch a family's builder left open.
void DrawStretches(Draw& d, const GeneratorRecipe::Family& f, Net& net) {
    for (Net::Path& path : net.paths) {
        const std::size_t n = path.joints.size();
        // A closed path has a stretch for each joint, an open one has one fewer: three joints give
        // three or two.
        const std::size_t stretches = path.closed ? n : n - 1;
        path.between.resize(stretches);
        // Single tracks have their points from the builder, and a stretch left empty is meant to
        // stay so. The resize above must still happen for them.
        if (f.join == Join::Single) continue;
        for (std::size_t i = 0; i < stretches; ++i) {
            if (!path.between[i].empty()) continue;
            const glm::vec2 p = net.joints[static_cast<std::size_t>(path.joints[i])];
            // The remainder leads the last stretch of a closed path back to its first joint.
            const glm::vec2 q = net.joints[static_cast<std::size_t>(path.joints[(i + 1) % n])];
            path.between[i] =
                Stretch(d, p, q, f.shapes.empty() ? Shape::Straight : d.Pick(f.shapes));
        }
    }
}

// Besides the tracks it can fill midOf, which tells for each point where it came from: the stretch
// and the place in it for a shape point, -1 and -1 for a joint. MakeCandidateLevel uses this to
// take a track point back out of the network.
Built BuildTracks(const Net& net, std::vector<std::vector<std::pair<int, int>>>* midOf = nullptr) {
    Built b;
    std::vector<std::vector<std::pair<int, int>>> at(net.joints.size());
    for (std::size_t t = 0; t < net.paths.size(); ++t) {
        const Net::Path& path = net.paths[t];
        std::vector<glm::vec3> pts;
        std::vector<std::pair<int, int>> mids;
        const std::size_t n = path.joints.size();
        for (std::size_t i = 0; i < n; ++i) {
            const int j = path.joints[i];
            // Noted before the point is added, so the current size is the index the point will
            // get.
            at[static_cast<std::size_t>(j)].push_back(
                {static_cast<int>(t), static_cast<int>(pts.size())});
            const glm::vec2 p = net.joints[static_cast<std::size_t>(j)];
            pts.emplace_back(Round2(p.x), Round2(p.y), 0.0f);
            mids.emplace_back(-1, -1);
            // The last joint of an open path has no stretch after it.
            if (i >= path.between.size()) continue;
            for (std::size_t k = 0; k < path.between[i].size(); ++k) {
                const glm::vec2 m = path.between[i][k];
                pts.emplace_back(Round2(m.x), Round2(m.y), 0.0f);
                mids.emplace_back(static_cast<int>(i), static_cast<int>(k));
            }
        }
        b.points.push_back(pts);
        b.closed.push_back(path.closed);
        if (midOf) midOf->push_back(mids);
    }
    // A joint used once is only a track's end or a point along it. Two or more uses are a meeting
    // of tracks.
    for (const auto& refs : at)
        if (refs.size() >= 2) b.junctions.push_back(refs);
    return b;
}

// Names tracks by what they are: "a", "b", ... in the order built.
std::string TrackId(std::size_t i) {
    // Letters run like spreadsheet columns: 0 is a, 25 is z, 26 is aa and 27 is ab.
    std::string id;
    std::size_t k = i;
    do {
        id.insert(id.begin(), static_cast<char>('a' + k % 26));
        k = k / 26;
    } while (k-- > 0);
    return id;
}

float NearestOn(const SplineCurve& c, glm::vec3 p) {
    // Compares x and y only, so the lift of a bridge does not count as distance.
    return glm::length(glm::vec2(p - c.PositionAtDistance(c.NearestDistance(p))));
}

}  // namespace

nlohmann::ordered_json MakeCandidateLevel(const GeneratorRecipe& recipe,
                                          const GeneratorRecipe::Family& family, int seed,
                                          int candidate) {
    // The seed and the family's name choose the sequence and the candidate number its stream. A
    // candidate therefore depends on its own number and not on those made before it. Adding 1
    // keeps the starting state from being zero for seed 0.
    Draw d(Fnv1a(family.name, static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ull + 1u),
           static_cast<std::uint64_t>(candidate));
    const GeneratorRecipe::Area& area = recipe.area;
    Net net;
    switch (family.join) {
        case Join::Fork:
            BuildFork(d, family, area, net);
            break;
        case Join::Ladder:
            BuildLadder(d, family, area, net, false);
            break;
        case Join::Grid:
            BuildLadder(d, family, area, net, true);
            break;
        case Join::Hub:
            BuildHub(d, family, area, net, false);
            break;
        case Join::Web:
            BuildHub(d, family, area, net, true);
            break;
        case Join::Single:
            BuildSingle(d, family, area, net);
            break;
    }
    // Mirrors before the open stretches are drawn. All the steps share one sequence of draws, so
    // changing their order or adding a draw changes the candidates that a seed gives.
    Orient(d, net, area);
    DrawStretches(d, family, net);
    // Shape points too near another track would branch onto it: drop them, a few at a time.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::vector<std::pair<int, int>>> midOf;
        // Built again each round, because dropping points changes the curves that the next
        // distances are measured to.
        const Built trial = BuildTracks(net, &midOf);
        std::vector<SplineCurve> around;
        for (std::size_t t = 0; t < trial.points.size(); ++t)
            around.emplace_back(trial.points[t], trial.closed[t]);
        std::vector<std::tuple<std::size_t, int, int>> drop;
        for (std::size_t t = 0; t < trial.points.size(); ++t)
            for (std::size_t i = 0; i < trial.points[t].size(); ++i) {
                const auto [stretch, k] = midOf[t][i];
                // Joints are never dropped: they are meant to touch other tracks.
                if (stretch < 0) continue;
                for (std::size_t o = 0; o < around.size(); ++o)
                    if (o != t && NearestOn(around[o], trial.points[t][i]) < 0.5f) {
                        drop.emplace_back(t, stretch, k);
                        break;
                    }
            }
        if (drop.empty()) break;
        // Sorted from last to first, so within a stretch the later point is erased first and the
        // indexes still to come stay right.
        std::sort(drop.rbegin(), drop.rend());
        for (const auto& [t, stretch, k] : drop) {
            auto& between = net.paths[t].between[static_cast<std::size_t>(stretch)];
            between.erase(between.begin() + k);
        }
    }
    // The rounds worked on trial copies, so the tracks are built once more from the thinned
    // network.
    Built b = BuildTracks(net);
    std::vector<std::string> extras;

    // Bridges: lifted tracks from one side of the area to the other, joining nothing.
    std::vector<SplineCurve> curves;
    for (std::size_t t = 0; t < b.points.size(); ++t) curves.emplace_back(b.points[t], b.closed[t]);
    const int bridges = d.I(family.bridges);
    int madeBridges = 0;
    for (int i = 0; i < bridges; ++i) {
        // After twelve blocked tries this bridge is left out, so a level can have fewer bridges
        // than were drawn.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const bool across = d.Chance(0.5f);
            glm::vec2 p, q;
            if (across) {
                p = {area.minX, d.U(area.minY + 1.0f, area.maxY - 1.0f)};
                q = {area.maxX, d.U(area.minY + 1.0f, area.maxY - 1.0f)};
            } else {
                p = {d.U(area.minX + 0.6f, area.maxX - 0.6f), area.minY};
                q = {d.U(area.minX + 0.6f, area.maxX - 0.6f), area.maxY};
            }
            // All points of a bridge share the lift. Stretch adds one point near the middle, so a
            // bridge has three.
            std::vector<glm::vec3> pts{{Round2(p.x), Round2(p.y), kLift}};
            for (const glm::vec2 m : Stretch(d, p, q, Shape::Straight))
                pts.emplace_back(Round2(m.x), Round2(m.y), kLift);
            pts.emplace_back(Round2(q.x), Round2(q.y), kLift);
            bool clear = true;
            // Only the bridge's own control points must keep 0.6 from the tracks. Between them it
            // may pass over others, which is its purpose.
            for (const glm::vec3& pt : pts)
                for (const SplineCurve& c : curves)
                    if (NearestOn(c, pt) < 0.6f) clear = false;
            if (!clear) continue;
            b.points.push_back(pts);
            b.closed.push_back(false);
            // Added to the curves so that later bridges keep clear of this one and rivals can
            // start on it. Bridges never enter the network, so they get no junction.
            curves.emplace_back(pts, false);
            ++madeBridges;
            break;
        }
    }
    if (madeBridges > 0) extras.push_back(madeBridges == 1 ? "a bridge" : "bridges");

    // Names come after the bridges, so that the bridges are named too.
    for (std::size_t t = 0; t < b.points.size(); ++t) b.ids.push_back(TrackId(t));

    // Portals: pairs on the points of one junction each.
    std::vector<std::size_t> junctionOrder(b.junctions.size());
    std::iota(junctionOrder.begin(), junctionOrder.end(), std::size_t{0});
    d.Shuffle(junctionOrder);
    // Each pair takes a junction of its own, so there can be no more pairs than junctions.
    const int pairs = std::min(d.I(family.portals), static_cast<int>(b.junctions.size()));
    nlohmann::ordered_json portals = nlohmann::ordered_json::array();
    for (int i = 0; i < pairs; ++i) {
        const auto& refs = b.junctions[junctionOrder[static_cast<std::size_t>(i)]];
        // The first two tracks of the junction get the ends. BuildTracks lists only joints with
        // two or more uses, so both exist.
        for (int k = 0; k < 2; ++k) {
            // Each end names the position of the other in the portal list. Pair 1 fills entries 2
            // and 3, so entry 2 names 3 and entry 3 names 2.
            const auto [t, p] = refs[static_cast<std::size_t>(k)];
            portals.push_back(
                {{"at", {b.ids[static_cast<std::size_t>(t)], p}}, {"neightbour", 2 * i + (1 - k)}});
        }
    }
    if (pairs > 0) extras.push_back("portals");

    // Rival start points: away from joints, from other tracks and from each other.
    std::vector<glm::vec3> jointSpots;
    // All points of a junction come from one joint, so the first of them gives its place.
    for (const auto& refs : b.junctions)
        jointSpots.push_back(b.points[static_cast<std::size_t>(refs[0].first)]
                                     [static_cast<std::size_t>(refs[0].second)]);
    // Shuffles a copy and gives each rival the next colour, so there are never more rivals than
    // colours.
    std::vector<PlayerColor> colors = recipe.rivalColors;
    d.Shuffle(colors);
    const int rivals = std::min(d.I(family.rivals), static_cast<int>(colors.size()));
    nlohmann::ordered_json starts = nlohmann::ordered_json::array();
    std::vector<glm::vec3> placed;
    float total = 0.0f;
    for (const SplineCurve& c : curves) total += c.Length();
    for (int r = 0; r < rivals; ++r) {
        const int count = d.I(family.rivalStarts);
        for (int s = 0; s < count; ++s) {
            // After forty misses this start is left out. A rival may so get fewer starts than
            // drawn, or none, and GenerateLevels turns away a level without any.
            for (int attempt = 0; attempt < 40; ++attempt) {
                // A spot uniform along all the track.
                float at = d.U(0.0f, total);
                std::size_t t = 0;
                // Walks the tracks as if laid end to end: with lengths 4 and 6, a draw of 7 lands
                // 3 units along the second. The size test keeps a rounding excess on the last
                // track.
                while (t + 1 < curves.size() && at > curves[t].Length()) {
                    at -= curves[t].Length();
                    ++t;
                }
                const SplineCurve& c = curves[t];
                const float len = c.Length();
                // Open tracks keep half a unit free at each end. A closed track has no ends to
                // avoid.
                if (!b.closed[t] && (at < 0.5f || at > len - 0.5f)) continue;
                // Rounded before the point is looked up, so the distances below are tested at the
                // very spot the file will give.
                const float dist = Round2(std::min(at, len - 0.01f));
                const glm::vec3 p = c.PositionAtDistance(dist);
                bool ok = true;
                for (const glm::vec3& q : placed)
                    if (glm::length(glm::vec2(p - q)) < 1.2f) ok = false;
                for (const glm::vec3& q : jointSpots)
                    if (glm::length(glm::vec2(p - q)) < 0.6f) ok = false;
                // The start's own track is left out, as its distance there would be about zero and
                // no spot would pass.
                for (std::size_t o = 0; o < curves.size() && ok; ++o)
                    if (o != t && NearestOn(curves[o], p) < 0.8f) ok = false;
                if (!ok) continue;
                placed.push_back(p);
                starts.push_back(
                    {{"color", std::string(PlayerColorName(colors[static_cast<std::size_t>(r)]))},
                     {"track", b.ids[t]},
                     {"distance", JsonFloat(dist)}});
                break;
            }
        }
    }
    const int points = d.I(family.playerPoints);

    nlohmann::ordered_json level;
    // Short enough for the level's banner on every phone.
    std::string name = net.name;
    // Only the first extra is named, and 6 is the length of " with ". "Fork of 3" with "a bridge"
    // makes 9 + 6 + 8 = 23 characters and fits.
    if (!extras.empty() && name.size() + 6 + extras[0].size() <= 24) name += " with " + extras[0];
    level["name"] = name;
    // Records what MakeCandidateLevel was given, so the level can be made again from the same
    // recipe.
    level["generated"] = {
        {"recipe", recipe.hash}, {"family", family.name}, {"seed", seed}, {"candidate", candidate}};
    level["playerColor"] = std::string(PlayerColorName(recipe.playerColor));
    level["playerPointCount"] = points;
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    for (std::size_t t = 0; t < b.points.size(); ++t) {
        nlohmann::ordered_json track;
        track["id"] = b.ids[t];
        if (b.closed[t]) track["closed"] = true;
        nlohmann::ordered_json pts = nlohmann::ordered_json::array();
        for (const glm::vec3& p : b.points[t])
            pts.push_back({JsonFloat(p.x), JsonFloat(p.y), JsonFloat(p.z)});
        track["points"] = pts;
        tracks.push_back(track);
    }
    level["tracks"] = tracks;
    if (!b.junctions.empty()) {
        nlohmann::ordered_json junctions = nlohmann::ordered_json::array();
        for (const auto& refs : b.junctions) {
            nlohmann::ordered_json j = nlohmann::ordered_json::array();
            for (const auto& [t, p] : refs) j.push_back({b.ids[static_cast<std::size_t>(t)], p});
            junctions.push_back(j);
        }
        level["junctions"] = junctions;
    }
    if (!portals.empty()) level["portals"] = portals;
    // Written even when empty, unlike the junctions and portals.
    level["startPoints"] = starts;
    return level;
}

std::string GeneratedLevelText(const nlohmann::ordered_json& level) {
    // One line per track, junction, portal and start point keeps a file short and readable.
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : level.items()) {
        out += first ? "" : ",\n";
        first = false;
        // The key goes through DumpJson as well, so that it is quoted and escaped like a value.
        out += "  " + DumpJson(nlohmann::ordered_json(key), -1) + ": ";
        // Only arrays with elements are spread over lines. Objects and empty arrays stay on the
        // line of their key.
        if (value.is_array() && !value.empty()) {
            out += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i)
                out += "    " + DumpJson(value[i], -1) + (i + 1 < value.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += DumpJson(value, -1);
        }
    }
    return out + "\n}\n";
}

// Sums a level up for the near-copy test in two ways: points along its tracks for distance, and a
// text of its counts and junction graph for a quick comparison.
LevelShape ShapeOf(const LevelFile& level) {
    LevelShape s;
    const std::vector<SplineCurve> curves = level.Curves();
    int loops = 0, lifted = 0;
    for (std::size_t t = 0; t < level.tracks.size(); ++t) {
        if (level.tracks[t].closed) ++loops;
        bool up = false;
        for (const glm::vec3& p : level.tracks[t].points) up = up || p.z < 0.0f;
        if (up) ++lifted;
        const float len = curves[t].Length();
        // A sample every quarter unit, so a track of length 1 gives five. Height is dropped, since
        // the signature counts lifted tracks.
        for (float d = 0.0f; d <= len; d += 0.25f) {
            const glm::vec3 p = curves[t].PositionAtDistance(d);
            s.samples.emplace_back(p.x, p.y);
        }
    }
    // The junction graph: tracks joined by junctions, canonical by refined degrees (two rounds
    // of colour refinement, which tells apart every graph of the sizes made here).
    const std::size_t n = level.tracks.size();
    // A multiset, because two tracks that meet at two junctions must count as neighbours twice.
    std::vector<std::multiset<std::size_t>> adj(n);
    for (const auto& j : level.junctions)
        for (std::size_t a = 0; a < j.size(); ++a)
            for (std::size_t b = 0; b < j.size(); ++b)
                if (a != b && j[a].track != j[b].track)
                    adj[static_cast<std::size_t>(j[a].track)].insert(
                        static_cast<std::size_t>(j[b].track));
    std::vector<std::string> label(n);
    // The first label is the number of neighbours and whether the track is closed: a loop with
    // three neighbours is "3o".
    for (std::size_t i = 0; i < n; ++i)
        label[i] = std::to_string(adj[i].size()) + (level.tracks[i].closed ? "o" : "-");
    for (int round = 0; round < 2; ++round) {
        // New labels go into a second list so that the whole round reads the labels of the round
        // before.
        std::vector<std::string> next(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<std::string> around;
            for (const std::size_t k : adj[i]) around.push_back(label[k]);
            // Sorted so that the order of tracks in the file does not matter. Two open tracks
            // joined once both go from "1-" to "1-(1-,)" in the first round.
            std::sort(around.begin(), around.end());
            next[i] = label[i] + "(";
            for (const auto& a : around) next[i] += a + ",";
            next[i] += ")";
        }
        label = next;
    }
    std::sort(label.begin(), label.end());
    std::set<PlayerColor> rivals;
    for (const auto& sp : level.startPoints) rivals.insert(sp.color);
    // GenerateLevels measures the distance only between levels with equal signatures, so each
    // count put in here narrows what can be a near-copy.
    s.signature = std::to_string(n) + " tracks, " + std::to_string(loops) + " loops, " +
                  std::to_string(lifted) + " lifted, " + std::to_string(rivals.size()) +
                  " colours, " + std::to_string(level.startPoints.size()) + " starts, " +
                  std::to_string(level.playerPointCount) + " points, " +
                  std::to_string(level.portals.size()) + " portals:";
    for (const auto& l : label) s.signature += " " + l;
    return s;
}

float ShapeDistance(const LevelShape& a, const LevelShape& b) {
    // A level without samples counts as far from everything, which also avoids dividing by zero
    // below.
    if (a.samples.empty() || b.samples.empty()) return 1e9f;
    // The mean distance from each point of one level to the nearest of the other. It compares all
    // pairs, which is why signatures are compared first.
    auto oneWay = [](const std::vector<glm::vec2>& from, const std::vector<glm::vec2>& to,
                     glm::vec2 flip) {
        double sum = 0.0;
        for (const glm::vec2 p : from) {
            float best = 1e9f;
            for (const glm::vec2 q : to) best = std::min(best, glm::length(p * flip - q));
            sum += best;
        }
        return static_cast<float>(sum / static_cast<double>(from.size()));
    };
    float best = 1e9f;
    // A mirrored level counts as the same shape, so the best of the four flips is taken. Both
    // directions are averaged, because a small network lying inside a large one is near it one way
    // but not the other.
    for (const glm::vec2 flip :
         {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)})
        best = std::min(
            best, 0.5f * (oneWay(a.samples, b.samples, flip) + oneWay(b.samples, a.samples, flip)));
    return best;
}

namespace {

// Why check would not pass a level quietly, in a few words.
std::string CheckReason(const ContentError& e, bool error) {
    // The reason is a short fixed text without positions or ids, so that equal failures add up
    // under one key in the report's rejected counts.
    if (error) return "check: error (" + std::string(ContentErrorKindName(e.kind)) + ")";
    const std::string& m = e.message;
    // These tests look for pieces of the warning's wording, so they must change along with the
    // messages. Others fall through to the kind of the error.
    if (m.find("without a junction") != std::string::npos)
        return "check: a control point near another track without a junction";
    if (m.find("takes touches") != std::string::npos) return "check: a touch band under a finger";
    if (m.find("apart near") != std::string::npos) return "check: tracks closer than a finger";
    if (m.find(" reaches ") != std::string::npos) return "check: out of view on a screen";
    return "check: warning (" + std::string(ContentErrorKindName(e.kind)) + ")";
}

std::string Seconds(float s) {
    // Keeps one decimal: 12.34 becomes 12.3.
    return FormatFloat(std::round(s * 10.0f) / 10.0f);
}

}  // namespace

// Loads the content and recipe, then checks candidates one by one or on threads and decides on
// them in order here. Loading problems return early with the error set and nothing kept.
GenerateReport GenerateLevels(const GenerateOptions& options) {
    GenerateReport report;
    ContentErrors errors;
    auto base = std::make_shared<ContentSet>(LoadGameAndHud(options.contentDir, errors));
    if (!errors.empty()) {
        report.error = errors.ToString();
        return report;
    }
    const GeneratorRecipe recipe =
        LoadGeneratorRecipe(options.recipeFile, options.recipeFile, base->game, errors);
    if (!errors.empty()) {
        report.error = errors.ToString();
        return report;
    }
    report.recipeHash = recipe.hash;
    std::vector<const GeneratorRecipe::Family*> families;
    if (!options.family.empty()) {
        const auto* f = recipe.FindFamily(options.family);
        if (!f) {
            std::string names;
            for (const auto& k : recipe.families) names += (names.empty() ? "" : ", ") + k.name;
            report.error =
                recipe.file + " has no family \"" + options.family + "\" (families: " + names + ")";
            return report;
        }
        families.push_back(f);
    } else {
        // A family appears as often as its weight, so an even draw follows the weights: 3 and 1
        // give four entries and a share of three quarters. A weight of 0 leaves it out, unless it
        // is asked for by name above.
        for (const auto& f : recipe.families)
            for (int w = 0; w < f.weight; ++w) families.push_back(&f);
    }
    if (families.empty() || options.count < 1) {
        report.error = families.empty() ? "the recipe has no family" : "--count must be at least 1";
        return report;
    }
    std::error_code ec;
    // The scratch files of the candidates go into this folder too, so it must exist before any are
    // checked.
    fs::create_directories(options.outDir, ec);
    if (ec) {
        report.error = "cannot make " + options.outDir + ": " + ec.message();
        return report;
    }

    std::vector<std::unique_ptr<ScreenFit>> fits;
    // Built once for each screen and used for all candidates.
    for (const glm::ivec2 screen : kFitScreens)
        fits.push_back(std::make_unique<ScreenFit>(*base, screen));
    std::vector<LevelShape> shapes;
    {
        ContentErrors againstErrors;
        ContentSet against = *base;
        for (const std::string& name : options.against) {
            const int i = AddLevelFile(against, (fs::path(options.contentDir) / name).string(),
                                       againstErrors);
            if (againstErrors.empty())
                shapes.push_back(ShapeOf(against.levelFiles[static_cast<std::size_t>(i)]));
        }
    }
    // Shapes from outside the run come first in the list, so new levels are compared with them as
    // with levels kept here.
    for (const LevelFile& level : options.againstLevels) shapes.push_back(ShapeOf(level));
    const nlohmann::json gameJson = [&] {
        std::ifstream in(fs::path(options.contentDir) / "game.json");
        // With exceptions turned off, text that does not parse gives a discarded value instead of
        // throwing.
        return nlohmann::json::parse(in, nullptr, false);
    }();

    // The editor's schema hint, for levels written inside the content folder.
    std::string schemaHint;
    {
        const fs::path out = fs::weakly_canonical(options.outDir, ec);
        const fs::path content = fs::weakly_canonical(options.contentDir, ec);
        const std::string rel = out.lexically_relative(content).string();
        // A relative path that begins with ".." leads out of the content folder, so such levels
        // get no hint.
        if (!ec && !rel.empty() && rel.rfind("..", 0) != 0)
            schemaHint = (content / "schema/level.schema.json").lexically_relative(out).string();
    }
    // The limit grows with the number of levels wanted: 50 candidates a level and 4 levels allow
    // 200.
    report.budget = recipe.candidateBudget * options.count;

    // One candidate, checked and solved; near-copies are told apart later, in candidate order.
    struct Outcome {
        // Empty means the candidate passed. Otherwise it is the reason that the report counts.
        std::string why;
        // A temporary file that outlives the check: the deciding loop renames it when the level is
        // kept and removes it when not.
        std::string scratch;
        std::string text;
        LevelShape shape;
        GeneratedLevel kept;
    };
    std::mutex fitMutex;
    // Takes a candidate through its tests, the cheap ones first, and returns at the first reason
    // against it. It runs on several threads at once, so it works on its own copy of the content
    // and a scratch file named by the candidate's number.
    auto evaluate = [&](int candidate, const GeneratorRecipe::Family& family) {
        Outcome o;
        const nlohmann::ordered_json made =
            MakeCandidateLevel(recipe, family, options.seed, candidate);
        nlohmann::ordered_json doc;
        // The document keeps the order of insertion, so the hint has to go in before the level's
        // own keys.
        if (!schemaHint.empty()) doc["$schema"] = schemaHint;
        for (auto it = made.begin(); it != made.end(); ++it) doc[it.key()] = it.value();
        o.text = GeneratedLevelText(doc);
        o.scratch =
            (fs::path(options.outDir) / (".candidate-" + std::to_string(candidate) + ".json"))
                .string();
        {
            // The braces close the file, so that all of the text is written before AddLevelFile
            // reads it.
            std::ofstream out(o.scratch, std::ios::binary);
            out << o.text;
        }
        ContentSet content = *base;
        ContentErrors found;
        const int index = AddLevelFile(content, o.scratch, found);
        std::string& why = o.why;
        if (!found.empty())
            why = CheckReason(found.all()[0], true);
        else if (!found.warnings().empty())
            why = CheckReason(found.warnings()[0], false);
        if (!why.empty()) return o;
        const LevelFile& file = content.levelFiles[static_cast<std::size_t>(index)];
        // All the spots tried for rivals can fail, and a level without an opponent is of no use
        // here.
        if (file.startPoints.empty()) why = "no room for a rival";
        if (why.empty()) {
            ContentErrors warnings;
            WarnLevel(content, file, warnings);
            if (!warnings.warnings().empty()) why = CheckReason(warnings.warnings()[0], false);
        }
        if (why.empty()) {
            // The fits are shared by all threads, so only one candidate at a time may use them.
            const std::lock_guard<std::mutex> lock(fitMutex);
            for (const auto& fit : fits)
                if (!fit->Check(file, false).empty()) {
                    why = "check: out of view on a screen";
                    break;
                }
        }
        if (!why.empty()) return o;
        o.shape = ShapeOf(file);
        o.kept.family = family.name;
        o.kept.name = file.name;
        o.kept.candidate = candidate;
        // The solver options take the content by shared pointer, so the coarse and the full search
        // use one copy.
        auto shared = std::make_shared<const ContentSet>(std::move(content));
        SolveOptions so;
        so.baseContent = shared;
        so.level = o.scratch;
        so.samplesPerUnit = recipe.samplesPerUnit;
        so.budget = static_cast<std::size_t>(recipe.solveBudget);
        // Candidates already run side by side, so each search stays on one thread.
        so.jobs = 1;
        const GeneratorRecipe::Rules& rules = recipe.rules;
        {
            // A coarse search first turns away the clear failures cheaply.
            SolveOptions quick = so;
            // Never finer or longer than the full search: at most one sample a unit and a budget
            // of 300.
            quick.samplesPerUnit = std::min(1.0f, so.samplesPerUnit);
            quick.budget = std::min<std::size_t>(300, so.budget);
            const SolveReport q = SolveLevel(quick);
            // The coarse result is less exact, so it gets 6 points of slack: with a minimum of 10
            // it only turns away levels below 4. Errors and unplayable results are left for the
            // full search to name.
            if (q.error.empty() && q.best.valid &&
                q.best.marginPercent < rules.minBestMargin - 6.0f)
                why = q.best.win ? "best margin under " + FormatFloat(rules.minBestMargin) +
                                       " points (coarse search)"
                                 : "no placement wins (coarse search)";
            // Here a naive win counts only above a margin of 5 points, as a narrow one may not
            // hold in the finer search.
            for (const NaivePlacement& n : q.naive)
                if (why.empty() && !rules.naiveMayWin && n.placement.valid && n.placement.win &&
                    n.placement.marginPercent > 5.0f)
                    why = "check --difficulty: naive-win (coarse search)";
            if (!why.empty()) return o;
        }
        const SolveReport solved = SolveLevel(so);
        // Match lengths come in frames, 60 to the second, so 900 frames are 15 seconds.
        const float bestSeconds = static_cast<float>(solved.best.lengthFrames) / 60.0f;
        const float medianSeconds = solved.medianLengthFrames / 60.0f;
        // The first test that fails names the reason. Errors and results without a valid placement
        // come first, because the tests after them read the best placement and the win shares.
        if (!solved.error.empty())
            why = "solver: " + solved.error;
        else if (!solved.best.valid)
            why = "no placement can be played";
        else if (!solved.best.win)
            why = "no placement wins";
        else if (solved.best.marginPercent < rules.minBestMargin)
            why = "best margin under " + FormatFloat(rules.minBestMargin) + " points";
        else if (solved.wins == solved.counted && rules.maxWinShare >= 1.0f)
            why = "every placement wins";
        else if (solved.difficulty >= rules.maxWinShare && rules.maxWinShare < 1.0f)
            why = "more than " + FormatFloat(rules.maxWinShare * 100.0f) + "% of placements win";
        else if (solved.difficulty <= rules.minWinShare)
            why = "at most " + FormatFloat(rules.minWinShare * 100.0f) + "% of placements win";
        else if (bestSeconds < rules.minSeconds || medianSeconds < rules.minSeconds)
            why = "matches under " + Seconds(rules.minSeconds) + " s";
        else if (bestSeconds > rules.maxSeconds || medianSeconds > rules.maxSeconds)
            why = "matches over " + Seconds(rules.maxSeconds) + " s";
        // Collected whether or not the recipe allows naive wins, so a kept level can list the
        // simple rules that beat it.
        for (const NaivePlacement& n : solved.naive)
            if (n.placement.valid && n.placement.win) o.kept.naiveWins.push_back(n.rule);
        if (why.empty()) {
            // The designer's difficulty warnings, those of a level on its own.
            const LevelDifficulty level{file.file, -1, solved};
            for (const DifficultyRule& rule : DifficultyRules()) {
                // The recipe may accept naive wins, and this rule would then turn away what the
                // recipe allows.
                if (rules.naiveMayWin && rule.name == "naive-win") continue;
                if (rule.check(level, nullptr)) {
                    why = "check --difficulty: " + std::string(rule.name);
                    break;
                }
            }
        }
        // Hashes the text that was written to the file, so the record belongs to that exact level.
        o.kept.record =
            MakeLevelRecord(solved, LevelMatchHash(gameJson, nlohmann::json::parse(o.text)));
        o.kept.bestSeconds = bestSeconds;
        o.kept.medianSeconds = medianSeconds;
        return o;
    };

    // Candidates are taken in order and their families drawn in that order; they are checked on
    // any number of threads, and kept or rejected strictly in candidate order, so the run is the
    // same for any number of jobs.
    Random pick(static_cast<std::uint64_t>(options.seed), 0x66616d696c79ull);
    // Guards the results, both counters, the stop flag and the family draw, which the threads
    // share.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, Outcome> finished;
    // Candidates below committed are decided and those below next are handed out. The ones between
    // are being checked or wait in finished.
    int next = 0, committed = 0;
    bool stop = false;
    // The library may report 0 when it cannot tell the number of threads, so at least one job is
    // used.
    const int jobs = options.jobs > 0
                         ? options.jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // With threads running, call it with the mutex held: the number and its family must be taken
    // together, or the families would depend on which thread came first.
    auto take = [&](int& candidate, const GeneratorRecipe::Family*& family) {
        if (stop || next >= report.budget) return false;
        candidate = next++;
        family =
            families[static_cast<std::size_t>(pick.Range(0, static_cast<int>(families.size())))];
        return true;
    };
    auto worker = [&] {
        for (;;) {
            int candidate = 0;
            const GeneratorRecipe::Family* family = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Never run far ahead of the candidates decided.
                changed.wait(lock, [&] { return stop || next < committed + 16 * jobs; });
                if (!take(candidate, family)) return;
            }
            // The lock is released during the check, which is the slow part, and taken again only
            // to hand in the result.
            Outcome o = evaluate(candidate, *family);
            const std::lock_guard<std::mutex> lock(mutex);
            finished.emplace(candidate, std::move(o));
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    // With one job no threads start, and the loop below checks each candidate itself.
    if (jobs > 1)
        for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    while (static_cast<int>(report.kept.size()) < options.count && committed < report.budget) {
        Outcome o;
        if (jobs > 1) {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits for exactly the next candidate in order, even when later ones are done. It
            // always comes, because the loop only runs while that number is within the budget that
            // the threads work through.
            changed.wait(lock, [&] { return finished.count(committed) > 0; });
            o = std::move(finished.at(committed));
            finished.erase(committed);
        } else {
            int candidate = 0;
            const GeneratorRecipe::Family* family = nullptr;
            if (!take(candidate, family)) break;
            o = evaluate(candidate, *family);
        }
        // Tested here and not in evaluate, because the answer depends on which levels were kept
        // before, and that is settled only in candidate order.
        if (o.why.empty())
            for (const LevelShape& other : shapes)
                if (other.signature == o.shape.signature &&
                    ShapeDistance(o.shape, other) < recipe.rules.nearCopyDistance) {
                    o.why = "a near-copy of a level kept before";
                    break;
                }
        if (o.why.empty()) {
            GeneratedLevel kept = o.kept;
            // The family, seed and number make the name, for example fork-7-12, so a candidate
            // gets the same file in each run.
            kept.record.id = kept.family + "-" + std::to_string(options.seed) + "-" +
                             std::to_string(kept.candidate);
            kept.file = (fs::path(options.outDir) / (kept.record.id + ".json")).string();
            // The scratch file lies in the same folder, so keeping a level is a plain rename.
            fs::rename(o.scratch, kept.file, ec);
            if (ec && report.error.empty())
                report.error = "cannot write " + kept.file + ": " + ec.message();
            report.kept.push_back(kept);
            // Later candidates are compared with this one as well.
            shapes.push_back(o.shape);
        } else {
            ++report.rejected[o.why];
            fs::remove(o.scratch, ec);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Moves the window on, so the threads waiting at its edge are woken below.
            ++committed;
            report.candidates = committed;
            if (static_cast<int>(report.kept.size()) >= options.count) stop = true;
            changed.notify_all();
        }
        if (options.progress)
            options.progress(report.candidates, static_cast<int>(report.kept.size()), options.count,
                             report.budget);
        // After a failed write there is no point in going on, but the threads must still be
        // stopped and joined below.
        if (!report.error.empty()) break;
    }
    {
        // Set under the lock so that a thread about to wait cannot miss it. Each thread finishes
        // the candidate it is checking before it ends.
        const std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        changed.notify_all();
    }
    for (auto& t : threads) t.join();
    // Candidates checked past the last one decided leave nothing behind.
    for (const auto& [candidate, o] : finished) fs::remove(o.scratch, ec);
    return report;
}

}  // namespace tp
