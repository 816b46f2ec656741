#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace tp {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Five-point Gauss-Legendre rule on [-1, 1]; exact for polynomials up to degree 9, and the
// speed of a cubic is smooth enough that short intervals integrate to far below float precision.
constexpr std::array<double, 5> kGaussNodes = {0.0, -0.5384693101056831, 0.5384693101056831,
                                               -0.9061798459386640, 0.9061798459386640};
constexpr std::array<double, 5> kGaussWeights = {0.5688888888888889, 0.4786286704993665,
                                                 0.4786286704993665, 0.2369268850561891,
                                                 0.2369268850561891};

// Every segment's arc-length table starts from this many equal parameter steps, each refined
// until its length is settled.
constexpr int kInitialArcSteps = 8;
constexpr int kMaxArcDepth = 12;
// Tolerance of one table interval, relative to its segment's length.
constexpr double kArcTolerance = 1e-11;

// A segment is cut into pieces of at most this much turning for the nearest-point search, so a
// piece's squared-distance function has a single interior minimum for any point near the track.
constexpr double kMaxPieceTurn = 0.5;  // radians
constexpr int kMinPiecesPerSegment = 2;
constexpr int kMaxPiecesPerSegment = 16;

// Points closer than this fraction of the spline's extent count as one point.
constexpr double kCoincidentFraction = 1e-9;

glm::dvec3 Eval(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d,
                double u) {
    return a + u * (b + u * (c + u * d));
}

double Cubic1(double a, double b, double c, double d, double u) {
    return a + u * (b + u * (c + u * d));
}

float RoundDown(double v) {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

float RoundUp(double v) {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

float BoxDistance2(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& q) {
    const float dx = std::max({lo.x - q.x, 0.0f, q.x - hi.x});
    const float dy = std::max({lo.y - q.y, 0.0f, q.y - hi.y});
    const float dz = std::max({lo.z - q.z, 0.0f, q.z - hi.z});
    return dx * dx + dy * dy + dz * dz;
}

// A polynomial of degree 5 in Bernstein form over some interval.
using Quintic = std::array<double, 6>;

// Bernstein coefficients over [u0, u1] of g(u) = (p(u) - q) . p'(u), half the derivative of the
// squared distance from q to the cubic p(u) = a + b u + c u^2 + d u^3. Its sign changes count
// its roots from above (with matching parity), which isolates every minimum however shallow.
Quintic DistanceSlope(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
                      const glm::dvec3& d, const glm::dvec3& q, double u0, double u1) {
    const glm::dvec3 r = a - q;
    // Power basis in u.
    std::array<double, 6> k = {glm::dot(r, b),
                               2.0 * glm::dot(r, c) + glm::dot(b, b),
                               3.0 * (glm::dot(r, d) + glm::dot(b, c)),
                               4.0 * glm::dot(b, d) + 2.0 * glm::dot(c, c),
                               5.0 * glm::dot(c, d),
                               3.0 * glm::dot(d, d)};
    // Taylor shift to u = u0 + h v, then scale to v in [0, 1].
    for (int i = 0; i < 5; ++i) {
        for (int j = 4; j >= i; --j) k[j] += u0 * k[j + 1];
    }
    const double h = u1 - u0;
    double scale = 1.0;
    for (double& coefficient : k) {
        coefficient *= scale;
        scale *= h;
    }
    // Power to Bernstein: b_i = sum over j <= i of C(i, j) / C(5, j) k_j.
    return {k[0],
            k[0] + k[1] / 5.0,
            k[0] + 2.0 * k[1] / 5.0 + k[2] / 10.0,
            k[0] + 3.0 * k[1] / 5.0 + 3.0 * k[2] / 10.0 + k[3] / 10.0,
            k[0] + 4.0 * k[1] / 5.0 + 6.0 * k[2] / 10.0 + 4.0 * k[3] / 10.0 + k[4] / 5.0,
            k[0] + k[1] + k[2] + k[3] + k[4] + k[5]};
}

int SignChanges(const Quintic& q) {
    int changes = 0;
    double previous = 0.0;
    for (double v : q) {
        if (v == 0.0) continue;
        if (previous != 0.0 && (v > 0.0) != (previous > 0.0)) ++changes;
        previous = v;
    }
    return changes;
}

// De Casteljau at the middle.
void Halve(const Quintic& q, Quintic& left, Quintic& right) {
    Quintic w = q;
    for (std::size_t level = 0; level < w.size(); ++level) {
        left[level] = w[0];
        right[w.size() - 1 - level] = w[w.size() - 1 - level];
        for (std::size_t i = 0; i + 1 + level < w.size(); ++i) w[i] = 0.5 * (w[i] + w[i + 1]);
    }
}

// Calls found(v0, v1) for every stretch of [v0, v1] holding exactly one minimum of the squared
// distance: one root of g where it turns from negative to positive.
constexpr int kMaxIsolationDepth = 10;
template <typename Found>
void IsolateMinima(const Quintic& q, double v0, double v1, int depth, Found&& found) {
    const int changes = SignChanges(q);
    if (changes == 0) return;
    if (changes == 1 || depth >= kMaxIsolationDepth) {
        if (q.front() < 0.0 && q.back() > 0.0) found(v0, v1);
        return;
    }
    Quintic left, right;
    Halve(q, left, right);
    const double mid = 0.5 * (v0 + v1);
    IsolateMinima(left, v0, mid, depth + 1, found);
    IsolateMinima(right, mid, v1, depth + 1, found);
}

}  // namespace

SplineCurve::SplineCurve(std::vector<glm::vec3> points, bool closed) {
    SetPoints(std::move(points), closed);
}

void SplineCurve::SetPoints(std::vector<glm::vec3> points, bool closed) {
    assert(points.size() >= 2 && "SplineCurve::SetPoints needs at least 2 control points");
    assert((!closed || points.size() >= 3) &&
           "SplineCurve::SetPoints needs at least 3 control points for a closed spline");
    points_ = std::move(points);
    closed_ = closed && points_.size() >= 3;
    segments_.clear();
    segmentStart_.clear();
    sampleBegin_.clear();
    samples_.clear();
    pieces_.clear();
    nodes_.clear();
    length_ = 0.0;
    BuildSegments();
    BuildArcTable();
    BuildSearchTree();
}

void SplineCurve::BuildSegments() {
    const std::size_t n = points_.size();
    if (n < 2) return;
    glm::dvec3 lo(kInfinity), hi(-kInfinity);
    for (const glm::vec3& p : points_) {
        const glm::dvec3 dp(p);
        const bool finite = std::isfinite(dp.x) && std::isfinite(dp.y) && std::isfinite(dp.z);
        assert(finite && "SplineCurve::SetPoints needs finite control points");
        if (!finite) return;
        lo = glm::min(lo, dp);
        hi = glm::max(hi, dp);
    }
    const glm::dvec3 size = hi - lo;
    const double extent = std::max({size.x, size.y, size.z});
    if (!(extent > 0.0)) return;
    const double coincident = kCoincidentFraction * extent;

    auto at = [&](std::size_t i) { return glm::dvec3(points_[i]); };
    const std::size_t count = closed_ ? n : n - 1;
    segments_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::dvec3 p1 = at(i);
        const glm::dvec3 p2 = at((i + 1) % n);
        glm::dvec3 p0, p3;
        if (closed_) {
            p0 = at((i + n - 1) % n);
            p3 = at((i + 2) % n);
        } else {
            // Open ends continue as if a point were mirrored through the end point.
            p0 = i > 0 ? at(i - 1) : 2.0 * p1 - p2;
            p3 = i + 2 < n ? at(i + 2) : 2.0 * p2 - p1;
        }
        const double d12 = glm::distance(p1, p2);
        if (d12 <= coincident) {
            segments_.push_back({p1, glm::dvec3(0.0), glm::dvec3(0.0), glm::dvec3(0.0)});
            continue;
        }
        // A neighbour on top of its end point carries no direction: mirror the segment instead,
        // which keeps the end tangent along the chord rather than dividing by a zero knot step.
        if (glm::distance(p0, p1) <= coincident) p0 = 2.0 * p1 - p2;
        if (glm::distance(p2, p3) <= coincident) p3 = 2.0 * p2 - p1;

        // Centripetal knot steps |P(i+1) - P(i)|^0.5. The Barry-Goldman pyramid over these knots
        // is the cubic Hermite segment with the end tangents below, written here per unit of
        // the local parameter u = (t - t1) / (t2 - t1).
        const double t01 = std::sqrt(glm::distance(p0, p1));
        const double t12 = std::sqrt(d12);
        const double t23 = std::sqrt(glm::distance(p2, p3));
        const glm::dvec3 m1 = ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12) * t12;
        const glm::dvec3 m2 = ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23) * t12;
        segments_.push_back(
            {p1, m1, -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2, 2.0 * p1 - 2.0 * p2 + m1 + m2});
    }
}

double SplineCurve::SegmentArc(const Segment& seg, double u0, double u1) const {
    const double half = 0.5 * (u1 - u0);
    const double mid = 0.5 * (u0 + u1);
    double sum = 0.0;
    for (std::size_t k = 0; k < kGaussNodes.size(); ++k) {
        const double u = mid + half * kGaussNodes[k];
        const glm::dvec3 v = seg.b + u * (2.0 * seg.c + u * (3.0 * seg.d));
        sum += kGaussWeights[k] * glm::length(v);
    }
    return sum * half;
}

void SplineCurve::BuildArcTable() {
    segmentStart_.reserve(segments_.size() + 1);
    sampleBegin_.reserve(segments_.size() + 1);
    double total = 0.0;
    for (const Segment& seg : segments_) {
        segmentStart_.push_back(total);
        sampleBegin_.push_back(static_cast<std::uint32_t>(samples_.size()));
        samples_.push_back({0.0, 0.0});
        const double estimate = SegmentArc(seg, 0.0, 1.0);
        if (!(estimate > 0.0)) {
            samples_.push_back({1.0, 0.0});
            continue;
        }
        const double tolerance = kArcTolerance * estimate;
        double s = 0.0;
        // Depth-first refinement keeps the samples in increasing u.
        auto refine = [&](auto&& self, double a, double b, double whole, int depth) -> void {
            const double m = 0.5 * (a + b);
            const double left = SegmentArc(seg, a, m);
            const double right = SegmentArc(seg, m, b);
            if (depth >= kMaxArcDepth || std::abs(left + right - whole) <= tolerance) {
                s += left;
                samples_.push_back({m, s});
                s += right;
                samples_.push_back({b, s});
                return;
            }
            self(self, a, m, left, depth + 1);
            self(self, m, b, right, depth + 1);
        };
        for (int k = 0; k < kInitialArcSteps; ++k) {
            const double a = static_cast<double>(k) / kInitialArcSteps;
            const double b = static_cast<double>(k + 1) / kInitialArcSteps;
            refine(refine, a, b, SegmentArc(seg, a, b), 0);
        }
        samples_.back().u = 1.0;
        total += s;
    }
    segmentStart_.push_back(total);
    sampleBegin_.push_back(static_cast<std::uint32_t>(samples_.size()));
    length_ = total;
}

void SplineCurve::BuildSearchTree() {
    if (Degenerate()) return;
    std::vector<Piece> pieces;
    std::vector<glm::vec3> boxes;  // lo, hi per piece
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!(segmentStart_[i + 1] > segmentStart_[i])) continue;
        const Segment& seg = segments_[i];
        // Total turning of the tangent, sampled; enough to size the pieces.
        constexpr int kTurnSamples = 16;
        double turn = 0.0;
        glm::dvec3 previous(0.0);
        for (int k = 0; k <= kTurnSamples; ++k) {
            const double u = static_cast<double>(k) / kTurnSamples;
            const glm::dvec3 v = seg.b + u * (2.0 * seg.c + u * (3.0 * seg.d));
            const double len = glm::length(v);
            if (!(len > 0.0)) continue;
            const glm::dvec3 dir = v / len;
            if (k > 0 && glm::length(previous) > 0.0) {
                turn += std::acos(std::clamp(glm::dot(previous, dir), -1.0, 1.0));
            }
            previous = dir;
        }
        const int count = std::clamp(static_cast<int>(std::ceil(turn / kMaxPieceTurn)),
                                     kMinPiecesPerSegment, kMaxPiecesPerSegment);
        for (int k = 0; k < count; ++k) {
            const double u0 = static_cast<double>(k) / count;
            const double u1 = static_cast<double>(k + 1) / count;
            pieces.push_back({static_cast<std::uint32_t>(i), u0, u1});
            // Exact box of the cubic over [u0, u1]: its ends and the roots of its derivative.
            glm::vec3 lo, hi;
            for (int axis = 0; axis < 3; ++axis) {
                const double a = seg.a[axis], b = seg.b[axis], c = seg.c[axis], d = seg.d[axis];
                double mn = std::min(Cubic1(a, b, c, d, u0), Cubic1(a, b, c, d, u1));
                double mx = std::max(Cubic1(a, b, c, d, u0), Cubic1(a, b, c, d, u1));
                auto consider = [&](double u) {
                    if (u > u0 && u < u1) {
                        const double v = Cubic1(a, b, c, d, u);
                        mn = std::min(mn, v);
                        mx = std::max(mx, v);
                    }
                };
                // Roots of b + 2c u + 3d u^2.
                const double qa = 3.0 * d, qb = 2.0 * c, qc = b;
                if (std::abs(qa) > 1e-14 * (std::abs(qb) + std::abs(qc))) {
                    const double disc = qb * qb - 4.0 * qa * qc;
                    if (disc >= 0.0) {
                        const double root = std::sqrt(disc);
                        const double qq = -0.5 * (qb + std::copysign(root, qb));
                        if (qq != 0.0) consider(qc / qq);
                        consider(qq / qa);
                    }
                } else if (qb != 0.0) {
                    consider(-qc / qb);
                }
                // A hair of padding covers the rounding of the roots.
                const double pad = 1e-9 * (std::abs(mn) + std::abs(mx)) + 1e-12;
                lo[axis] = RoundDown(mn - pad);
                hi[axis] = RoundUp(mx + pad);
            }
            boxes.push_back(lo);
            boxes.push_back(hi);
        }
    }
    if (pieces.empty()) return;
    std::vector<std::uint32_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    nodes_.reserve(2 * pieces.size());
    pieces_.reserve(pieces.size());
    BuildNode(pieces, boxes, order, 0, pieces.size());
}

std::uint32_t SplineCurve::BuildNode(const std::vector<Piece>& pieces,
                                     const std::vector<glm::vec3>& boxes,
                                     std::vector<std::uint32_t>& order, std::size_t begin,
                                     std::size_t end) {
    const auto self = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({});
    glm::vec3 lo(std::numeric_limits<float>::infinity());
    glm::vec3 hi(-std::numeric_limits<float>::infinity());
    glm::vec3 cmin = lo, cmax = hi;
    for (std::size_t i = begin; i < end; ++i) {
        const glm::vec3& plo = boxes[2 * order[i]];
        const glm::vec3& phi = boxes[2 * order[i] + 1];
        lo = glm::min(lo, plo);
        hi = glm::max(hi, phi);
        cmin = glm::min(cmin, plo + phi);
        cmax = glm::max(cmax, plo + phi);
    }
    if (end - begin == 1) {
        nodes_[self] = {lo, hi, static_cast<std::uint32_t>(pieces_.size()), 1};
        pieces_.push_back(pieces[order[begin]]);
        return self;
    }
    // Median split along the widest spread of piece centres: balanced whatever the layout.
    const glm::vec3 spread = cmax - cmin;
    const int axis =
        spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const std::size_t mid = begin + (end - begin) / 2;
    auto at = [&](std::size_t i) { return order.begin() + static_cast<std::ptrdiff_t>(i); };
    std::nth_element(at(begin), at(mid), at(end), [&](std::uint32_t l, std::uint32_t r) {
        return boxes[2 * l][axis] + boxes[2 * l + 1][axis] <
               boxes[2 * r][axis] + boxes[2 * r + 1][axis];
    });
    BuildNode(pieces, boxes, order, begin, mid);
    const std::uint32_t second = BuildNode(pieces, boxes, order, mid, end);
    nodes_[self] = {lo, hi, second, 0};
    return self;
}

float SplineCurve::Length() const {
    return static_cast<float>(length_);
}

bool SplineCurve::Closed() const {
    return closed_;
}

std::size_t SplineCurve::PointCount() const {
    return points_.size();
}

glm::vec3 SplineCurve::Point(std::size_t i) const {
    assert(i < points_.size() && "SplineCurve::Point index out of range");
    if (points_.empty()) return glm::vec3(0.0f);
    return points_[std::min(i, points_.size() - 1)];
}

double SplineCurve::NormalizeDistance(double d) const {
    if (closed_) {
        d = std::fmod(d, length_);
        if (d < 0.0) d += length_;
    }
    // Also turns NaN (and the NaN of wrapping an infinity) into 0.
    if (!(d > 0.0)) return 0.0;
    return std::min(d, length_);
}

SplineCurve::Location SplineCurve::Locate(double d) const {
    const std::size_t count = segments_.size();
    std::size_t i = static_cast<std::size_t>(
        std::upper_bound(segmentStart_.begin(),
                         segmentStart_.begin() + static_cast<std::ptrdiff_t>(count), d) -
        segmentStart_.begin());
    i = i > 0 ? i - 1 : 0;
    // Only the very end can land on empty segments; step back to the last one with length.
    while (i > 0 && !(segmentStart_[i + 1] > segmentStart_[i])) --i;
    const double segLength = segmentStart_[i + 1] - segmentStart_[i];
    const double local = std::clamp(d - segmentStart_[i], 0.0, segLength);
    const auto seg = static_cast<std::uint32_t>(i);
    if (!(segLength > 0.0)) return {seg, 0.0};

    const ArcSample* first = samples_.data() + sampleBegin_[i];
    const ArcSample* last = samples_.data() + sampleBegin_[i + 1];
    const ArcSample* hiSample = std::upper_bound(
        first + 1, last - 1, local, [](double v, const ArcSample& a) { return v < a.s; });
    const ArcSample* loSample = hiSample - 1;
    const double span = hiSample->s - loSample->s;
    double lo = loSample->u;
    double hi = hiSample->u;
    double u = span > 0.0 ? lo + (local - loSample->s) / span * (hi - lo) : lo;
    // Safeguarded Newton on arc(u0, u) = local - s0, whose derivative is the speed.
    const Segment& s = segments_[i];
    const double target = local - loSample->s;
    const double tolerance = 1e-10 * segLength;
    for (int iter = 0; iter < 12; ++iter) {
        const double f = SegmentArc(s, loSample->u, u) - target;
        if (std::abs(f) <= tolerance) break;
        if (f > 0.0) {
            hi = u;
        } else {
            lo = u;
        }
        const double speed = glm::length(s.b + u * (2.0 * s.c + u * (3.0 * s.d)));
        double next = speed > 0.0 ? u - f / speed : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        u = next;
    }
    return {seg, u};
}

double SplineCurve::DistanceAt(Location loc) const {
    const ArcSample* first = samples_.data() + sampleBegin_[loc.segment];
    const ArcSample* last = samples_.data() + sampleBegin_[loc.segment + 1];
    const ArcSample* after = std::upper_bound(first + 1, last - 1, loc.u,
                                              [](double v, const ArcSample& a) { return v < a.u; });
    const ArcSample* before = after - 1;
    return segmentStart_[loc.segment] + before->s +
           SegmentArc(segments_[loc.segment], before->u, loc.u);
}

glm::vec3 SplineCurve::UnitTangent(Location loc) const {
    const Segment& s = segments_[loc.segment];
    const double u = loc.u;
    glm::dvec3 v = s.b + u * (2.0 * s.c + u * (3.0 * s.d));
    double len = glm::length(v);
    if (!(len > 1e-12 * (segmentStart_[loc.segment + 1] - segmentStart_[loc.segment]))) {
        // A standstill inside a segment (only with points doubling back on themselves): the
        // chord still says which way the curve goes.
        v = s.b + s.c + s.d;
        len = glm::length(v);
    }
    if (!(len > 0.0)) return glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::vec3(v / len);
}

glm::vec3 SplineCurve::PositionAtDistance(float d) const {
    return FrameAtDistance(d).position;
}

glm::vec3 SplineCurve::TangentAtDistance(float d) const {
    return FrameAtDistance(d).tangent;
}

SplineFrame SplineCurve::FrameAtDistance(float d) const {
    if (Degenerate()) {
        return {points_.empty() ? glm::vec3(0.0f) : points_.front(), glm::vec3(0.0f, 0.0f, 1.0f)};
    }
    const Location loc = Locate(NormalizeDistance(static_cast<double>(d)));
    const Segment& s = segments_[loc.segment];
    return {glm::vec3(Eval(s.a, s.b, s.c, s.d, loc.u)), UnitTangent(loc)};
}

glm::vec3 SplineCurve::PositionAtRelative(float t) const {
    if (Degenerate()) return FrameAtDistance(0.0f).position;
    double rel = static_cast<double>(t);
    if (closed_) rel -= std::floor(rel);
    rel = std::isfinite(rel) ? std::clamp(rel, 0.0, 1.0) : 0.0;
    const Location loc = Locate(rel * length_);
    const Segment& s = segments_[loc.segment];
    return glm::vec3(Eval(s.a, s.b, s.c, s.d, loc.u));
}

glm::vec3 SplineCurve::TangentAtRelative(float t) const {
    if (Degenerate()) return FrameAtDistance(0.0f).tangent;
    double rel = static_cast<double>(t);
    if (closed_) rel -= std::floor(rel);
    rel = std::isfinite(rel) ? std::clamp(rel, 0.0, 1.0) : 0.0;
    return UnitTangent(Locate(rel * length_));
}

float SplineCurve::RelativeToDistance(float t) const {
    const double rel = std::isfinite(t) ? std::clamp(static_cast<double>(t), 0.0, 1.0) : 0.0;
    return static_cast<float>(rel * length_);
}

float SplineCurve::DistanceToRelative(float d) const {
    if (Degenerate()) return 0.0f;
    const double rel = static_cast<double>(d) / length_;
    return std::isfinite(rel) ? static_cast<float>(std::clamp(rel, 0.0, 1.0)) : 0.0f;
}

float SplineCurve::ControlPointDistance(std::size_t i) const {
    assert(i < points_.size() && "SplineCurve::ControlPointDistance index out of range");
    if (Degenerate()) return 0.0f;
    return static_cast<float>(segmentStart_[std::min(i, segmentStart_.size() - 1)]);
}

float SplineCurve::ControlPointRelative(std::size_t i) const {
    assert(i < points_.size() && "SplineCurve::ControlPointRelative index out of range");
    if (Degenerate()) return 0.0f;
    return static_cast<float>(segmentStart_[std::min(i, segmentStart_.size() - 1)] / length_);
}

double SplineCurve::NearestArc(glm::vec3 p) const {
    const glm::dvec3 q(p);
    double best2 = kInfinity;
    Location best{0, 0.0};

    auto consider = [&](std::uint32_t segment, double u, const glm::dvec3& at) {
        const glm::dvec3 diff = at - q;
        const double d2 = glm::dot(diff, diff);
        if (d2 < best2) {
            best2 = d2;
            best = {segment, u};
        }
    };

    // Depth-first, nearer child first, skipping every box farther than the best point so far.
    // The tree's depth is about log2 of the piece count, far below the stack's size.
    std::array<std::uint32_t, 64> stack;
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        // A little slack keeps float rounding of the boxes from skipping a near tie.
        const float bound = static_cast<float>(best2 * (1.0 + 1e-5));
        if (BoxDistance2(node.lo, node.hi, p) > bound) continue;
        if (node.count == 0) {
            const auto first = static_cast<std::uint32_t>(&node - nodes_.data()) + 1;
            const std::uint32_t second = node.index;
            const float d1 = BoxDistance2(nodes_[first].lo, nodes_[first].hi, p);
            const float d2 = BoxDistance2(nodes_[second].lo, nodes_[second].hi, p);
            const bool firstNearer = d1 <= d2;
            assert(top + 2 <= stack.size() && "SplineCurve search tree deeper than expected");
            if (top + 2 > stack.size()) continue;
            stack[top++] = firstNearer ? second : first;
            stack[top++] = firstNearer ? first : second;
            continue;
        }
        for (std::uint32_t k = node.index; k < node.index + node.count; ++k) {
            const Piece& piece = pieces_[k];
            const Segment& s = segments_[piece.segment];
            auto position = [&](double u) { return Eval(s.a, s.b, s.c, s.d, u); };
            consider(piece.segment, piece.u0, position(piece.u0));
            consider(piece.segment, piece.u1, position(piece.u1));
            const Quintic slope = DistanceSlope(s.a, s.b, s.c, s.d, q, piece.u0, piece.u1);
            IsolateMinima(slope, piece.u0, piece.u1, 0, [&](double lo, double hi) {
                // Newton on g, kept inside its sign change by bisection.
                double u = 0.5 * (lo + hi);
                for (int iter = 0; iter < 60; ++iter) {
                    const glm::dvec3 diff = position(u) - q;
                    const glm::dvec3 v = s.b + u * (2.0 * s.c + u * (3.0 * s.d));
                    const glm::dvec3 acc = 2.0 * s.c + u * (6.0 * s.d);
                    const double g = glm::dot(diff, v);
                    const double dg = glm::dot(v, v) + glm::dot(diff, acc);
                    if (g < 0.0) {
                        lo = u;
                    } else {
                        hi = u;
                    }
                    double next = dg > 0.0 ? u - g / dg : 0.5 * (lo + hi);
                    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
                    const bool done = std::abs(next - u) <= 1e-13 || hi - lo <= 1e-13;
                    u = next;
                    if (done) break;
                }
                consider(piece.segment, u, position(u));
            });
        }
    }
    if (best2 == kInfinity) return 0.0;
    double d = DistanceAt(best);
    if (closed_ && d >= length_) d -= length_;
    return std::clamp(d, 0.0, length_);
}

float SplineCurve::NearestDistance(glm::vec3 p) const {
    if (Degenerate() || nodes_.empty()) return 0.0f;
    const double d = NearestArc(p);
    const auto f = static_cast<float>(d);
    if (closed_ && f >= Length()) return 0.0f;
    return f;
}

float SplineCurve::NearestRelative(glm::vec3 p) const {
    if (Degenerate() || nodes_.empty()) return 0.0f;
    const auto t = static_cast<float>(NearestArc(p) / length_);
    if (closed_ && t >= 1.0f) return 0.0f;
    return std::min(t, 1.0f);
}

}  // namespace tp
