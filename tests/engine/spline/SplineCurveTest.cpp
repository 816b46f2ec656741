/*
 * Checks SplineCurve against answers found by other means: known lengths for lines and circles,
 * ReferenceCurve for positions by arc length, and BruteForceNearest for nearest-point queries. The
 * SplineShapes tests repeat their checks on each curve from TestSplines, while the plain tests
 * cover clamping, wrapping, the seam of a loop and degenerate input. ReferenceCurve works in
 * doubles straight from the control points. BruteForceNearest samples the spline under test, so it
 * can judge the search but not the shape of the curve.
 */
#include "engine/spline/SplineCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

namespace tp {
namespace {

using Points = std::vector<glm::vec3>;

// Floats carry about 7 digits: a distance handed in as a float is off by up to half an ulp of
// the length, so positions found from it are compared within a few ulps of the length.
float PositionTolerance(float length) {
    // For a length of 40 this is about 3.8e-5. The floor of 1 keeps the tolerance from shrinking
    // toward zero on very short or zero-length curves.
    return 8.0f * std::numeric_limits<float>::epsilon() * std::max(length, 1.0f);
}

// Distance between two relative positions on a loop, where 0 and 1 are the same place: 0.999 and
// 0.001 are 0.002 apart, not 0.998. Both inputs must lie in [0, 1], or the result can turn
// negative and pass a less-than check by mistake.
float CircularGap(float a, float b) {
    const float gap = std::abs(a - b);
    return std::min(gap, 1.0f - gap);
}

// Barry-Goldman pyramid for centripetal Catmull-Rom, written out independently of the class:
// the point of the curve between p1 and p2 at knot t (t1 <= t <= t2).
glm::dvec3 BarryGoldman(const std::array<glm::dvec3, 4>& p, double t) {
    // Centripetal knots grow by the square root of each chord: chords of 4 and 9 put the first
    // three knots at 0, 2 and 5. The knot gaps are divisors below, so neighbouring points must
    // differ.
    const double t0 = 0.0;
    const double t1 = t0 + std::sqrt(glm::distance(p[0], p[1]));
    const double t2 = t1 + std::sqrt(glm::distance(p[1], p[2]));
    const double t3 = t2 + std::sqrt(glm::distance(p[2], p[3]));
    // The first level runs a line through each pair of neighbours; a1 and a3 are extrapolated,
    // because t lies between t1 and t2. At t = t1 both a1 and a2 equal p[1], so b1 and the result
    // do too, and at t = t2 everything meets in p[2] the same way. That is why adjacent segments
    // join without a gap.
    const glm::dvec3 a1 = (t1 - t) / (t1 - t0) * p[0] + (t - t0) / (t1 - t0) * p[1];
    const glm::dvec3 a2 = (t2 - t) / (t2 - t1) * p[1] + (t - t1) / (t2 - t1) * p[2];
    const glm::dvec3 a3 = (t3 - t) / (t3 - t2) * p[2] + (t - t2) / (t3 - t2) * p[3];
    const glm::dvec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    const glm::dvec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

// The same curve as a dense polyline measured by its chords: the chord sum falls short of the
// arc by about (curvature * step)^2 / 24 of it, far below the tolerances used with it.
class ReferenceCurve {
public:
    // Needs at least two points, with neighbours distinct, because BarryGoldman divides by the
    // knot gaps. Each segment is sampled evenly in the knot parameter, not in distance; lengths_
    // makes up for that by recording the chord sum up to every sample.
    ReferenceCurve(const Points& points, bool closed) {
        const std::size_t n = points.size();
        auto at = [&](std::size_t i) { return glm::dvec3(points[i]); };
        // A loop has one segment more than the open curve, leading from the last point back to
        // point 0.
        const std::size_t segments = closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            std::array<glm::dvec3, 4> p;
            p[1] = at(i);
            p[2] = at((i + 1) % n);
            if (closed) {
                p[0] = at((i + n - 1) % n);
                p[3] = at((i + 2) % n);
            } else {
                // An open end has no outer neighbour, so the inner one is mirrored through the end
                // point: points (0,0,0) and (4,1,2) give an outer point of (-4,-1,-2). This reads
                // p[1] and p[2], which therefore have to be filled first.
                p[0] = i > 0 ? at(i - 1) : 2.0 * p[1] - p[2];
                p[3] = i + 2 < n ? at(i + 2) : 2.0 * p[2] - p[1];
            }
            const double t1 = std::sqrt(glm::distance(p[0], p[1]));
            const double t2 = t1 + std::sqrt(glm::distance(p[1], p[2]));
            constexpr int kSteps = 4000;
            // Later segments skip k = 0, which is the point the previous segment ended on, so
            // shared points are stored once.
            for (int k = i == 0 ? 0 : 1; k <= kSteps; ++k) {
                const glm::dvec3 q = BarryGoldman(p, t1 + (t2 - t1) * k / kSteps);
                if (!points_.empty())
                    lengths_.push_back(lengths_.back() + glm::distance(points_.back(), q));
                else
                    lengths_.push_back(0.0);
                points_.push_back(q);
            }
        }
    }
    double Length() const { return lengths_.back(); }
    // Finds the first sample lying beyond d and interpolates on the chord leading to it. The index
    // is held in 1..size-1 so that i - 1 stays valid; at d equal to the full length upper_bound
    // returns end(), the last chord is used and f becomes 1. Distances outside the curve end up at
    // its first or last sample.
    glm::dvec3 At(double d) const {
        const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
        const std::size_t i = std::clamp<std::size_t>(
            static_cast<std::size_t>(it - lengths_.begin()), 1, lengths_.size() - 1);
        const double f = (d - lengths_[i - 1]) / (lengths_[i] - lengths_[i - 1]);
        return points_[i - 1] + std::clamp(f, 0.0, 1.0) * (points_[i] - points_[i - 1]);
    }

private:
    std::vector<glm::dvec3> points_;
    std::vector<double> lengths_;
};

// Brute force over the public curve: dense sampling by distance, then golden-section search
// around the best sample. Distance finds the nearest distance along the curve.
class BruteForceNearest {
public:
    // Takes 5001 samples, both ends included. On a loop the first and last sample are the same
    // place, and either one gives a usable bracket around the seam.
    explicit BruteForceNearest(const SplineCurve& spline) : spline_(spline) {
        step_ = static_cast<double>(spline.Length()) / kSamples;
        for (int k = 0; k <= kSamples; ++k) {
            samples_.push_back(spline.PositionAtDistance(static_cast<float>(k * step_)));
        }
    }

    // Returns a distance along the curve, not the gap between p and the curve.
    float Distance(glm::vec3 p) const {
        auto dist = [&](double d) {
            return glm::distance(spline_.PositionAtDistance(static_cast<float>(d)), p);
        };
        std::size_t best = 0;
        for (std::size_t k = 1; k < samples_.size(); ++k) {
            if (glm::distance(samples_[k], p) < glm::distance(samples_[best], p)) best = k;
        }
        const double length = spline_.Length();
        // The minimum lies within one step of the best sample. On a loop the bracket may reach
        // below 0 or past the length, which PositionAtDistance wraps, so a minimum across the seam
        // is still found. An open curve has nothing there, so its bracket is cut at the ends.
        double lo = (static_cast<double>(best) - 1.0) * step_;
        double hi = (static_cast<double>(best) + 1.0) * step_;
        if (!spline_.Closed()) {
            lo = std::max(lo, 0.0);
            hi = std::min(hi, length);
        }
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        // Each round keeps 0.618 of the bracket, so 40 rounds shrink it to about 4e-9 of its
        // width, finer than the float distances passed to the spline can resolve.
        for (int iter = 0; iter < 40; ++iter) {
            const double a = hi - ratio * (hi - lo);
            const double b = lo + ratio * (hi - lo);
            // If a is nearer than b, the minimum cannot lie beyond b, provided the bracket holds a
            // single minimum. The 5000 steps are there to make it narrow enough for that.
            if (dist(a) < dist(b)) {
                hi = b;
            } else {
                lo = a;
            }
        }
        double d = 0.5 * (lo + hi);
        // Brings a result from across the seam back into the loop: with a length of 50, -0.01 has
        // floor -1 and becomes 49.99.
        if (spline_.Closed()) d -= std::floor(d / length) * length;
        return static_cast<float>(d);
    }

private:
    static constexpr int kSamples = 5000;
    // Kept by reference, so the spline must outlive this object and must not change after the
    // samples are taken.
    const SplineCurve& spline_;
    double step_ = 0.0;
    std::vector<glm::vec3> samples_;
};

// The name becomes part of the test name, so it has to be unique and made of letters, digits and
// underscores only.
struct NamedSpline {
    std::string name;
    Points points;
    bool closed;
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const NamedSpline& spline, std::ostream* os) {
    *os << spline.name;
}

// Shapes of real tracks: uneven spacing, turns in 3D, a hairpin, loops.
std::vector<NamedSpline> TestSplines() {
    // A new shape must keep neighbouring points distinct, including last and first on a loop,
    // since ReferenceCurve cannot handle repeats. It should also keep separate stretches of the
    // curve well apart, because NearestPointAgreesWithBruteForce compares positions along the
    // curve and not just distances to it.
    return {
        {"wavy_open",
         {{0, 0, 0}, {4, 1, 2}, {9, 0, 3}, {11, 2, 8}, {10, 3, 14}, {3, 1, 15}},
         false},
        {"uneven_open", {{0, 0, 0}, {0.5f, 0, 0}, {10, 0, 1}, {10.5f, 0, 6}, {30, 2, 6}}, false},
        {"hairpin_open", {{0, 0, 0}, {10, 0, 0}, {12, 0, 1}, {10, 0, 2}, {0, 0, 2}}, false},
        {"loop_closed",
         {{0, 0, 0}, {6, 0, -1}, {11, 1, 3}, {9, 0, 9}, {2, -1, 10}, {-3, 0, 5}},
         true},
        {"triangle_closed", {{0, 0, 0}, {20, 0, 0}, {10, 0, 17}}, true},
    };
}

class SplineShapes : public testing::TestWithParam<NamedSpline> {};

INSTANTIATE_TEST_SUITE_P(Tracks, SplineShapes, testing::ValuesIn(TestSplines()),
                         [](const testing::TestParamInfo<NamedSpline>& param) {
                             // Replaces the default numeric suffix, so a failing case shows its
                             // shape, such as wavy_open.
                             return param.param.name;
                         });

TEST(SplineCurve, StraightSplineLengthIsExact) {
    struct Case {
        Points points;
        float length;
    };
    // The first two cases describe the same line with and without a middle point, so the length
    // must not depend on how the line is divided: 30 * sqrt(2) = 42.426407.
    const Case cases[] = {
        {{{0, 0, 0}, {30, 30, 0}}, 42.426407f},
        {{{0, 0, 0}, {15, 15, 0}, {30, 30, 0}}, 42.426407f},
        // Uneven spacing along a line: centripetal Catmull-Rom never runs past a point and back.
        {{{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {10.5f, 0, 0}, {40, 0, 0}}, 40.0f},
        {{{2, 3, 4}, {2, 3, 5}, {2, 3, 25}}, 21.0f},
    };
    for (const Case& c : cases) {
        const SplineCurve spline(c.points, false);
        EXPECT_FLOAT_EQ(spline.Length(), c.length);
        // Positions follow the line at their distance, whatever the speed of the parameter.
        const glm::vec3 dir = glm::normalize(c.points.back() - c.points.front());
        // The uneven fractions fall inside segments instead of on control points, where a wrong
        // conversion from distance to curve parameter would show.
        for (float f : {0.0f, 0.013f, 0.25f, 0.5f, 0.77f, 0.999f, 1.0f}) {
            const float d = f * c.length;
            const glm::vec3 expected = c.points.front() + d * dir;
            EXPECT_LE(glm::distance(spline.PositionAtDistance(d), expected),
                      PositionTolerance(c.length))
                << "d=" << d;
        }
    }
}

TEST(SplineCurve, CircleLengthApproachesCircumference) {
    // Catmull-Rom through points on a circle converges to it at fourth order: the length error
    // falls about 16-fold per doubling of the points (measured 4.3e-3 at 8 points, 2.9e-4 at 16,
    // 1.8e-5 at 32). From 16 points on it is within 1e-3 of 2 pi r, with room to spare.
    constexpr double kRadius = 25.0;
    const double circumference = 2.0 * std::numbers::pi * kRadius;
    // Starts at 1 so that the first round, which has no coarser circle to compare with, only needs
    // an error below 1/8.
    double previousError = 1.0;
    for (int n : {16, 32, 64, 128}) {
        Points points;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * std::numbers::pi * i / n;
            points.emplace_back(kRadius * std::cos(a), 3.0, kRadius * std::sin(a));
        }
        const SplineCurve spline(points, true);
        const double error = std::abs(spline.Length() - circumference) / circumference;
        EXPECT_LT(error, 1e-3) << n << " points";
        // Checked while the error is well above float resolution of the length.
        if (n <= 64) {
            // Asks for an 8-fold drop per doubling, half of the 16-fold drop expected, which
            // leaves room for rounding while still failing a curve of third order or lower.
            EXPECT_LT(error, previousError / 8.0) << n << " points";
        }
        previousError = error;
    }
}

TEST_P(SplineShapes, PassesThroughEveryControlPointAtItsDistance) {
    const NamedSpline& s = GetParam();
    const SplineCurve spline(s.points, s.closed);
    ASSERT_EQ(spline.PointCount(), s.points.size());
    EXPECT_EQ(spline.ControlPointDistance(0), 0.0f);
    // Below any valid distance, so that point 0 at distance 0 passes the strictly increasing
    // check.
    float previous = -1.0f;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        EXPECT_EQ(spline.Point(i), s.points[i]);
        const float d = spline.ControlPointDistance(i);
        EXPECT_GT(d, previous) << "point " << i;
        previous = d;
        EXPECT_LE(glm::distance(spline.PositionAtDistance(d), s.points[i]),
                  PositionTolerance(spline.Length()))
            << "point " << i;
        EXPECT_FLOAT_EQ(spline.ControlPointRelative(i), d / spline.Length()) << "point " << i;
    }
    if (s.closed) {
        // The length of a loop includes the closing segment, so the last point comes before the
        // end and the full length leads back to point 0. On an open curve the last point is the
        // end, and its distance must equal the length exactly.
        EXPECT_LT(spline.ControlPointDistance(s.points.size() - 1), spline.Length());
        EXPECT_LE(glm::distance(spline.PositionAtDistance(spline.Length()), s.points[0]),
                  PositionTolerance(spline.Length()));
    } else {
        EXPECT_EQ(spline.ControlPointDistance(s.points.size() - 1), spline.Length());
        EXPECT_EQ(spline.ControlPointRelative(s.points.size() - 1), 1.0f);
    }
}

TEST_P(SplineShapes, MatchesBarryGoldmanReferenceByArcLength) {
    const NamedSpline& s = GetParam();
    const SplineCurve spline(s.points, s.closed);
    const ReferenceCurve reference(s.points, s.closed);
    EXPECT_NEAR(spline.Length(), reference.Length(), 1e-5 * reference.Length());
    constexpr int kChecks = 500;
    for (int k = 0; k <= kChecks; ++k) {
        // Both curves are asked for the same arc length, so a curve with the right shape but wrong
        // spacing along it fails too. The last d may pass the spline's own length by a rounding
        // error; clamping or wrapping keeps that position close.
        const double d = reference.Length() * k / kChecks;
        const glm::dvec3 expected = reference.At(d);
        EXPECT_LE(
            glm::distance(glm::dvec3(spline.PositionAtDistance(static_cast<float>(d))), expected),
            1e-5 * reference.Length())
            << "d=" << d;
    }
}

TEST_P(SplineShapes, TangentIsUnitAndPointsTowardGrowingDistance) {
    const NamedSpline& s = GetParam();
    const SplineCurve spline(s.points, s.closed);
    const float length = spline.Length();
    // With h at 0.001 of the length and k from 1 to 199, d stays at least 0.005 of the length away
    // from either end. So d - h and d + h are never clamped, which would shorten the measured
    // step.
    const float h = 1e-3f * length;
    for (int k = 1; k < 200; ++k) {
        const float d = length * static_cast<float>(k) / 200.0f;
        const glm::vec3 tangent = spline.TangentAtDistance(d);
        EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-6f) << "d=" << d;
        // A central difference of positions: a unit-speed curve moves by 2h along its tangent.
        const glm::vec3 step = spline.PositionAtDistance(d + h) - spline.PositionAtDistance(d - h);
        // Allows 0.5 percent of the 2h step, because the chord across a bend is slightly shorter
        // than the arc.
        EXPECT_NEAR(glm::length(step), 2.0f * h, 1e-2f * h) << "d=" << d;
        // A dot product of 0.999 is an angle of about 2.6 degrees.
        EXPECT_GT(glm::dot(glm::normalize(step), tangent), 0.999f) << "d=" << d;
        const SplineFrame frame = spline.FrameAtDistance(d);
        // Compared exactly: the frame must give the same bits as the separate queries, so callers
        // can switch between them freely.
        EXPECT_EQ(frame.position, spline.PositionAtDistance(d));
        EXPECT_EQ(frame.tangent, tangent);
    }
}

TEST_P(SplineShapes, IsSmoothAtEveryControlPoint) {
    const NamedSpline& s = GetParam();
    const SplineCurve spline(s.points, s.closed);
    // Close enough that even the hairpin (radius about 0.2) turns by only a few milliradians,
    // while a corner would show a jump of its full angle.
    const float eps = 1e-5f * spline.Length();
    // The ends of an open curve have only one side, so only inner points are checked. On a loop
    // every point counts, including point 0.
    const std::size_t first = s.closed ? 0 : 1;
    const std::size_t last = s.closed ? s.points.size() : s.points.size() - 1;
    for (std::size_t i = first; i < last; ++i) {
        const float d = spline.ControlPointDistance(i);
        // Point 0 of a loop is the seam: its two sides are at Length() - eps and eps.
        const float before = i == 0 ? spline.Length() - eps : d - eps;
        const glm::vec3 t0 = spline.TangentAtDistance(before);
        const glm::vec3 t1 = spline.TangentAtDistance(d + eps);
        // 0.9999 allows a turn of about 0.8 degrees between the two sides.
        EXPECT_GT(glm::dot(t0, t1), 0.9999f) << "point " << i;
    }
}

TEST(SplineCurve, OpenEndsLeaveAlongTheirEndChords) {
    const Points points = {{0, 0, 0}, {3, 0, 4}, {9, 2, 4}, {12, 1, 0}};
    const SplineCurve spline(points, false);
    // Mirroring the missing neighbour through the end point, as ReferenceCurve does, makes the two
    // chords around that point equal and parallel, so the tangent there follows the end chord.
    // Here the start direction is (3,0,4) / 5.
    EXPECT_GT(glm::dot(spline.TangentAtDistance(0.0f), glm::normalize(points[1] - points[0])),
              1.0f - 1e-6f);
    EXPECT_GT(
        glm::dot(spline.TangentAtDistance(spline.Length()), glm::normalize(points[3] - points[2])),
        1.0f - 1e-6f);
}

TEST(SplineCurve, ClosedSplineDoesNotDependOnWhichPointComesFirst) {
    const Points points = {{0, 0, 0}, {6, 0, -1}, {11, 1, 3}, {9, 0, 9}, {2, -1, 10}, {-3, 0, 5}};
    const SplineCurve spline(points, true);
    for (std::size_t shift = 1; shift < points.size(); ++shift) {
        // The list starts at the old point number shift and wraps around, so distance 0 on the
        // rotated loop is that point's distance on the original one.
        Points rotated(points.begin() + static_cast<std::ptrdiff_t>(shift), points.end());
        rotated.insert(rotated.end(), points.begin(),
                       points.begin() + static_cast<std::ptrdiff_t>(shift));
        const SplineCurve other(rotated, true);
        EXPECT_NEAR(other.Length(), spline.Length(), 1e-5f * spline.Length());
        const float offset = spline.ControlPointDistance(shift);
        for (int k = 0; k < 50; ++k) {
            const float d = spline.Length() * static_cast<float>(k) / 50.0f;
            // d + offset often passes the length of the loop, so this relies on wrapping. The
            // tolerance is four times larger because rounding from both curves and from the added
            // offset comes together.
            EXPECT_LE(
                glm::distance(other.PositionAtDistance(d), spline.PositionAtDistance(d + offset)),
                4.0f * PositionTolerance(spline.Length()))
                << "shift " << shift << " d=" << d;
        }
    }
}

TEST(SplineCurve, RelativeAndDistanceConvertBothWaysAndClamp) {
    for (bool closed : {false, true}) {
        const SplineCurve spline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 12}}, closed);
        const float length = spline.Length();
        for (float t : {0.0f, 1e-6f, 0.1f, 0.5f, 0.9f, 0.999999f, 1.0f}) {
            EXPECT_NEAR(spline.DistanceToRelative(spline.RelativeToDistance(t)), t, 2e-7f)
                << "t=" << t;
            EXPECT_NEAR(spline.RelativeToDistance(t), t * length, 1e-6f * length) << "t=" << t;
        }
        // Each input is tried once as a relative position and once as a distance, so one row can
        // clamp in one direction only: 1.5 is past the end as a relative position but an ordinary
        // distance, giving 1.5 / length.
        struct Clamp {
            float in;
            float relativeToDistance;
            float distanceToRelative;
        };
        const Clamp clamps[] = {
            {-0.5f, 0.0f, 0.0f},
            {-1e9f, 0.0f, 0.0f},
            {1.5f, length, 1.5f / length},
            {length + 1.0f, length, 1.0f},
            {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
        };
        // The expected values are the same for the loop: these two conversions clamp even there,
        // unlike the position queries, which wrap.
        for (const Clamp& c : clamps) {
            EXPECT_EQ(spline.RelativeToDistance(c.in), c.relativeToDistance) << "in=" << c.in;
            EXPECT_FLOAT_EQ(spline.DistanceToRelative(c.in), c.distanceToRelative) << "in=" << c.in;
        }
    }
}

TEST(SplineCurve, OpenSplineClampsAndClosedSplineWraps) {
    const Points points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 12}};
    const SplineCurve open(points, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The start is compared exactly, since clamped and NaN input both give distance 0 and so the
    // first control point itself. The far end is computed from a length and only has to match
    // within rounding.
    EXPECT_EQ(open.PositionAtDistance(-5.0f), points.front());
    EXPECT_EQ(open.PositionAtDistance(nan), points.front());
    EXPECT_LE(glm::distance(open.PositionAtDistance(open.Length() + 5.0f), points.back()),
              PositionTolerance(open.Length()));
    EXPECT_EQ(open.PositionAtRelative(-0.25f), points.front());
    EXPECT_LE(glm::distance(open.PositionAtRelative(1.25f), points.back()),
              PositionTolerance(open.Length()));
    EXPECT_EQ(open.TangentAtDistance(-5.0f), open.TangentAtDistance(0.0f));

    const SplineCurve loop(points, true);
    const float length = loop.Length();
    // Adding or subtracting whole laps costs low bits of the distance, so more slack is needed
    // than for a direct query.
    const float tolerance = 4.0f * PositionTolerance(length);
    for (float d : {0.0f, 3.0f, 17.5f, length * 0.99f}) {
        EXPECT_LE(glm::distance(loop.PositionAtDistance(d + length), loop.PositionAtDistance(d)),
                  tolerance)
            << d;
        // Going back three laps shows that wrapping takes off as many laps as needed, for negative
        // input too.
        EXPECT_LE(
            glm::distance(loop.PositionAtDistance(d - 3.0f * length), loop.PositionAtDistance(d)),
            tolerance)
            << d;
        EXPECT_GT(glm::dot(loop.TangentAtDistance(d - length), loop.TangentAtDistance(d)), 0.9999f)
            << d;
    }
    for (float t : {0.0f, 0.2f, 0.75f}) {
        EXPECT_LE(glm::distance(loop.PositionAtRelative(t - 1.0f), loop.PositionAtRelative(t)),
                  tolerance)
            << t;
        EXPECT_LE(glm::distance(loop.PositionAtRelative(t + 2.0f), loop.PositionAtRelative(t)),
                  tolerance)
            << t;
        EXPECT_LE(glm::distance(loop.PositionAtRelative(t), loop.PositionAtDistance(t * length)),
                  tolerance)
            << t;
    }
    EXPECT_EQ(loop.PositionAtDistance(nan), points.front());
    // Infinity has no position within a lap, and wrapping it naively would give NaN. Like NaN
    // itself, it must lead to the first point.
    EXPECT_EQ(loop.PositionAtRelative(std::numeric_limits<float>::infinity()), points.front());
}

TEST_P(SplineShapes, NearestPointAgreesWithBruteForce) {
    const NamedSpline& s = GetParam();
    const SplineCurve spline(s.points, s.closed);
    const float length = spline.Length();
    const BruteForceNearest brute(spline);
    // A fixed seed repeats the same probes on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> along(0.0f, 1.0f);
    std::uniform_real_distribution<float> offset(-0.4f, 0.4f);
    for (int k = 0; k < 300; ++k) {
        // Near the track: within 0.7 units of it, closer than any other part of these shapes.
        const glm::vec3 p = spline.PositionAtRelative(along(rng)) +
                            glm::vec3(offset(rng), offset(rng), offset(rng));
        const float t = spline.NearestRelative(p);
        const float expected = brute.Distance(p) / length;
        ASSERT_GE(t, 0.0f);
        if (s.closed) {
            // On a loop 1 would be a second name for the seam, so the result must stay strictly
            // below it. Near the seam the two searches may land on opposite sides, hence the
            // circular gap.
            ASSERT_LT(t, 1.0f);
            EXPECT_LT(CircularGap(t, expected), 1e-4f) << "p=" << p.x << "," << p.y << "," << p.z;
        } else {
            ASSERT_LE(t, 1.0f);
            EXPECT_NEAR(t, expected, 1e-4f) << "p=" << p.x << "," << p.y << "," << p.z;
        }
        // The two nearest queries must agree on the same spot, one in relative units and one in
        // distance.
        EXPECT_FLOAT_EQ(spline.NearestDistance(p), t * length);
        // Never farther than the brute-force point.
        EXPECT_LE(glm::distance(spline.PositionAtRelative(t), p),
                  glm::distance(spline.PositionAtDistance(expected * length), p) + 1e-5f * length);
    }
}

TEST_P(SplineShapes, NearestPointFarFromTheTrackIsStillTheNearest) {
    const NamedSpline& s = GetParam();
    const SplineCurve spline(s.points, s.closed);
    const BruteForceNearest brute(spline);
    std::mt19937 rng(99);
    // The range reaches well past the shapes, which lie within about -3 to 30 on each axis, so
    // many probes are nearer to the curve's surroundings than to the curve itself.
    std::uniform_real_distribution<float> coord(-40.0f, 50.0f);
    for (int k = 0; k < 100; ++k) {
        const glm::vec3 p(coord(rng), coord(rng), coord(rng));
        const float t = spline.NearestRelative(p);
        const float expected = brute.Distance(p);
        // Far away, two parts of the curve can be almost equally near: compare distances.
        EXPECT_LE(glm::distance(spline.PositionAtRelative(t), p),
                  glm::distance(spline.PositionAtDistance(expected), p) + 1e-5f * spline.Length());
    }
}

TEST(SplineCurve, NearestPointOnALongWindingTrack) {
    // A steered random walk that crosses and runs alongside itself: a deep search tree whose
    // boxes overlap, where pruning mistakes would show.
    Points points;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> steer(-0.5f, 0.5f);
    glm::vec3 at(0.0f);
    float heading = 0.0f;
    for (int i = 0; i <= 300; ++i) {
        points.push_back(at);
        heading += steer(rng);
        // Beyond 25 units from the origin the walk is turned back toward it, so it keeps crossing
        // its own path: at (26, 0, 0) the base heading is half a turn and the next step runs
        // toward negative x.
        if (glm::length(at) > 25.0f) heading = std::atan2(-at.z, -at.x) + steer(rng);
        // Steps of 2 units, with height changing by at most 0.05 each, keep the walk almost flat,
        // so stretches that cross also come very close to each other.
        at += glm::vec3(2.0f * std::cos(heading), 0.1f * steer(rng), 2.0f * std::sin(heading));
    }
    for (bool closed : {false, true}) {
        const SplineCurve spline(points, closed);
        const BruteForceNearest brute(spline);
        std::uniform_real_distribution<float> along(0.0f, 1.0f);
        std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
        for (int k = 0; k < 150; ++k) {
            const glm::vec3 p = spline.PositionAtRelative(along(rng)) +
                                glm::vec3(offset(rng), offset(rng), offset(rng));
            // Compares how far the found points are from p, not where they lie along the track:
            // with stretches this close, two distant places on the curve can be almost equally
            // near.
            const float found =
                glm::distance(spline.PositionAtDistance(spline.NearestDistance(p)), p);
            const float best = glm::distance(spline.PositionAtDistance(brute.Distance(p)), p);
            EXPECT_LE(found, best + 1e-4f) << "closed=" << closed << " k=" << k;
        }
    }
}

TEST(SplineCurve, NearestPointAtTheSeamOfALoop) {
    const Points points = {{0, 0, 0}, {8, 0, -2}, {14, 0, 4}, {10, 0, 12}, {1, 0, 11}, {-4, 0, 5}};
    const SplineCurve loop(points, true);
    const float length = loop.Length();
    struct Case {
        float distance;  // where the probe stands along the loop
        float lift;      // and how far above it
    };
    const Case cases[] = {
        {0.0f, 0.0f},           {0.0f, 0.5f},
        {1e-4f * length, 0.3f}, {-1e-4f * length, 0.3f},
        {2e-3f * length, 0.0f}, {-2e-3f * length, 0.0f},
        {0.02f * length, 0.5f}, {-0.02f * length, 0.5f},
    };
    for (const Case& c : cases) {
        // All points have y = 0, so the loop is flat and lifting the probe straight up does not
        // move its nearest point. Negative distances wrap to just before the seam.
        const glm::vec3 p = loop.PositionAtDistance(c.distance) + glm::vec3(0.0f, c.lift, 0.0f);
        const float t = loop.NearestRelative(p);
        const float expected = c.distance / length;  // may be negative: the end side
        ASSERT_GE(t, 0.0f);
        ASSERT_LT(t, 1.0f);
        // Subtracting the floor moves the end side into [0, 1): -0.02 becomes 0.98. The circular
        // gap then accepts small errors across the seam.
        EXPECT_LT(CircularGap(t, expected - std::floor(expected)), 1e-4f)
            << "distance " << c.distance;
        // Just below 1 only from the end side.
        if (t > 0.5f) {
            // This also rules out distance 0, so a probe right at the seam has to be reported on
            // the start side.
            EXPECT_LT(c.distance, 0.0f) << "distance " << c.distance;
        }
        if (c.distance > 0.0f) {
            EXPECT_LT(t, 0.5f) << "distance " << c.distance;
        }
    }
    // Standing on point 0 itself gives the seam as 0, not 1.
    EXPECT_EQ(loop.NearestRelative(points[0] + glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f);
    EXPECT_EQ(loop.NearestDistance(points[0]), 0.0f);
}

TEST(SplineCurve, NearestPointBeyondTheEndsOfAnOpenSpline) {
    const Points points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 5}};
    const SplineCurve spline(points, false);
    // The probes lie behind the first point and past the last one, so the nearest place is an end
    // point. The results must be exactly 0, 1 and the full length, with no rounding left from the
    // search.
    EXPECT_EQ(spline.NearestRelative({-5.0f, 1.0f, 0.0f}), 0.0f);
    EXPECT_EQ(spline.NearestRelative({30.0f, 0.0f, 12.0f}), 1.0f);
    EXPECT_EQ(spline.NearestDistance({30.0f, 0.0f, 12.0f}), spline.Length());
}

TEST(SplineCurve, DegenerateSplinesHaveNoLengthAndStayAtTheFirstPoint) {
    const glm::vec3 p(3, 4, 5);
    const SplineCurve empty;
    // Identical points give a length of 0, where dividing by the length or normalizing a zero
    // direction would produce NaN. The checks below expect 0 for converted positions and still a
    // tangent of length 1.
    const SplineCurve same({p, p, p}, false);
    const SplineCurve sameLoop({p, p, p, p}, true);
    for (const SplineCurve* spline : {&same, &sameLoop}) {
        EXPECT_EQ(spline->Length(), 0.0f);
        EXPECT_EQ(spline->PositionAtDistance(2.0f), p);
        EXPECT_EQ(spline->PositionAtRelative(0.5f), p);
        EXPECT_FLOAT_EQ(glm::length(spline->TangentAtDistance(1.0f)), 1.0f);
        EXPECT_EQ(spline->NearestRelative({0, 0, 0}), 0.0f);
        EXPECT_EQ(spline->NearestDistance({0, 0, 0}), 0.0f);
        EXPECT_EQ(spline->DistanceToRelative(1.0f), 0.0f);
        EXPECT_EQ(spline->ControlPointDistance(1), 0.0f);
    }
    EXPECT_EQ(empty.PointCount(), 0u);
    EXPECT_EQ(empty.Length(), 0.0f);
    EXPECT_EQ(empty.NearestRelative(p), 0.0f);
    // With no points there is no first point to stay at, so the position falls back to the origin.
    EXPECT_EQ(empty.PositionAtDistance(1.0f), glm::vec3(0.0f));
}

TEST(SplineCurve, RepeatedPointsDoNotBreakTheCurve) {
    // Content never has them, but a repeated point must not turn into NaN.
    const Points points = {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {5, 0, 5}, {0, 0, 9}};
    for (bool closed : {false, true}) {
        const SplineCurve spline(points, closed);
        EXPECT_TRUE(std::isfinite(spline.Length()));
        // A lower bound from the chords: 5 + 5 + 6.4 = 16.4 for the open curve, and the loop adds
        // another 9.
        EXPECT_GT(spline.Length(), 15.0f);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LE(
                glm::distance(spline.PositionAtDistance(spline.ControlPointDistance(i)), points[i]),
                PositionTolerance(spline.Length()))
                << "point " << i;
        }
        for (int k = 0; k <= 100; ++k) {
            const SplineFrame frame =
                spline.FrameAtDistance(spline.Length() * static_cast<float>(k) / 100.0f);
            EXPECT_NEAR(glm::length(frame.tangent), 1.0f, 1e-6f) << k;
            // A NaN or infinity in one coordinate carries over into the sum, so a single check
            // covers all three.
            EXPECT_TRUE(std::isfinite(frame.position.x + frame.position.y + frame.position.z)) << k;
        }
        const BruteForceNearest brute(spline);
        // The first probe is above the middle of a straight stretch, the second right beside the
        // repeated point (5, 0, 5), where the search meets a segment of zero length.
        for (const glm::vec3& p : {glm::vec3(2.5f, 1.0f, 0.0f), glm::vec3(5.2f, 0.0f, 4.9f)}) {
            const float d = spline.NearestDistance(p);
            EXPECT_NEAR(d, brute.Distance(p), 1e-4f * spline.Length());
        }
    }
}

TEST(SplineCurve, SetPointsReplacesTheCurve) {
    SplineCurve spline({{0, 0, 0}, {10, 0, 0}}, false);
    // Changes the number of points, the shape and the closed flag together, so anything kept from
    // the old curve would show in the checks below.
    spline.SetPoints({{0, 0, 0}, {0, 4, 0}, {3, 4, 0}}, true);
    EXPECT_TRUE(spline.Closed());
    EXPECT_EQ(spline.PointCount(), 3u);
    EXPECT_EQ(spline.Point(2), glm::vec3(3, 4, 0));
    EXPECT_GT(spline.Length(), 12.0f);  // longer than the triangle 4 + 3 + 5
    EXPECT_NEAR(spline.NearestRelative({3, 4, 0}), spline.ControlPointRelative(2), 1e-5f);
}

TEST(SplineCurveDeathTest, TooFewPointsAreAProgrammingError) {
    SplineCurve spline;
    // In debug builds the call runs in a child process that must die with this message, leaving
    // this spline untouched. With NDEBUG it runs right here and must return, so the last two
    // checks then look at what the rejected points left behind.
    EXPECT_DEBUG_DEATH(spline.SetPoints({{1, 2, 3}, {4, 5, 6}}, true), "at least 3 control points");
    EXPECT_DEBUG_DEATH(spline.SetPoints({{1, 2, 3}}, false), "at least 2 control points");
    // Either way the spline stays usable: nothing is long, nothing is a loop.
    EXPECT_EQ(spline.Length(), 0.0f);
    EXPECT_FALSE(spline.Closed());
}

}  // namespace
}  // namespace tp
