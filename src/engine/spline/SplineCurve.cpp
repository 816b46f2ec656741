#include "engine/spline/SplineCurve.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/math/Trig.h"

namespace tp {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kInfinityF = std::numeric_limits<float>::infinity();

// Five-point Gauss-Legendre rule on [-1, 1]; exact for polynomials up to degree 9, and the
// speed of a cubic is smooth enough that short intervals integrate to far below float precision.
constexpr std::array<double, 5> kGaussNodes = {0.0, -0.5384693101056831, 0.5384693101056831,
                                               -0.9061798459386640, 0.9061798459386640};
constexpr std::array<double, 5> kGaussWeights = {0.5688888888888889, 0.4786286704993665,
                                                 0.4786286704993665, 0.2369268850561891,
                                                 0.2369268850561891};

// A segment's arc-length table has at least this many equal parameter steps, doubled until
// halving the steps changes no step's length by more than kArcTolerance of the segment.
constexpr std::uint32_t kMinArcSteps = 16;
constexpr std::uint32_t kMaxArcSteps = 1024;
constexpr double kArcTolerance = 1e-11;
// Arc-length inversion stops this close to the asked distance, relative to the segment's length.
constexpr double kInversionTolerance = 1e-9;
constexpr double kNewtonFinalStep = 1e-5;

// For the nearest-point search a segment is cut into pieces of at most this much turning, which
// keeps their bounding boxes tight around the curve.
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

glm::dvec3 Velocity(const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d, double u) {
    return b + u * (2.0 * c + u * (3.0 * d));
}

// Arc length of the cubic with derivative b + 2c u + 3d u^2 over [u0, u1].
double Arc(const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d, double u0, double u1) {
    const double half = 0.5 * (u1 - u0);
    const double mid = 0.5 * (u0 + u1);
    double sum = 0.0;
    for (std::size_t k = 0; k < kGaussNodes.size(); ++k) {
        sum += kGaussWeights[k] * glm::length(Velocity(b, c, d, mid + half * kGaussNodes[k]));
    }
    return sum * half;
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
    arcBegin_.clear();
    arcTable_.clear();
    nodeSpeed_.clear();
    nodes_.clear();
    length_ = 0.0;
    BuildSegments();
    BuildArcTable();
    BuildSearchTree();
    pointBounds_ = {points_.empty() ? glm::vec3(0.0f) : points_.front(),
                    points_.empty() ? glm::vec3(0.0f) : points_.front()};
    for (const glm::vec3& p : points_) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            pointBounds_ = {glm::vec3(-kInfinityF), glm::vec3(kInfinityF)};
            break;
        }
        pointBounds_.lo = glm::min(pointBounds_.lo, p);
        pointBounds_.hi = glm::max(pointBounds_.hi, p);
    }
    pointDistances_.clear();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        pointDistances_.push_back(
            Degenerate()
                ? 0.0f
                : static_cast<float>(segmentStart_[std::min(i, segmentStart_.size() - 1)]));
    }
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

void SplineCurve::BuildArcTable() {
    segmentStart_.reserve(segments_.size() + 1);
    arcBegin_.reserve(segments_.size() + 1);
    std::vector<double> steps, halves;
    double total = 0.0;
    for (const Segment& seg : segments_) {
        segmentStart_.push_back(total);
        arcBegin_.push_back(static_cast<std::uint32_t>(arcTable_.size()));
        const double estimate = Arc(seg.b, seg.c, seg.d, 0.0, 1.0);
        std::uint32_t count = kMinArcSteps;
        if (estimate > 0.0) {
            steps.resize(count);
            for (std::uint32_t k = 0; k < count; ++k) {
                steps[k] = Arc(seg.b, seg.c, seg.d, static_cast<double>(k) / count,
                               static_cast<double>(k + 1) / count);
            }
            // Refine all steps alike so that a step's start is k / count: no search on the way
            // from a parameter to a distance.
            for (;;) {
                halves.resize(2 * count);
                bool settled = true;
                for (std::uint32_t k = 0; k < 2 * count; ++k) {
                    halves[k] = Arc(seg.b, seg.c, seg.d, static_cast<double>(k) / (2 * count),
                                    static_cast<double>(k + 1) / (2 * count));
                }
                for (std::uint32_t k = 0; k < count && settled; ++k) {
                    settled = std::abs(halves[2 * k] + halves[2 * k + 1] - steps[k]) <=
                              kArcTolerance * estimate;
                }
                if (settled || 2 * count > kMaxArcSteps) {
                    for (std::uint32_t k = 0; k < count; ++k) {
                        steps[k] = halves[2 * k] + halves[2 * k + 1];
                    }
                    break;
                }
                count *= 2;
                steps.swap(halves);
            }
        } else {
            steps.assign(count, 0.0);
        }
        double s = 0.0;
        arcTable_.push_back(0.0);
        for (std::uint32_t k = 0; k < count; ++k) {
            s += steps[k];
            arcTable_.push_back(s);
        }
        for (std::uint32_t k = 0; k <= count; ++k) {
            nodeSpeed_.push_back(
                glm::length(Velocity(seg.b, seg.c, seg.d, static_cast<double>(k) / count)));
        }
        total += s;
    }
    segmentStart_.push_back(total);
    arcBegin_.push_back(static_cast<std::uint32_t>(arcTable_.size()));
    length_ = total;
}

void SplineCurve::BuildSearchTree() {
    if (Degenerate()) return;
    std::vector<Leaf> leaves;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!(segmentStart_[i + 1] > segmentStart_[i])) continue;
        const Segment& seg = segments_[i];
        // Total turning of the tangent, sampled; enough to size the pieces.
        constexpr int kTurnSamples = 16;
        double turn = 0.0;
        glm::dvec3 previous(0.0);
        for (int k = 0; k <= kTurnSamples; ++k) {
            const glm::dvec3 v =
                Velocity(seg.b, seg.c, seg.d, static_cast<double>(k) / kTurnSamples);
            const double len = glm::length(v);
            if (!(len > 0.0)) continue;
            const glm::dvec3 dir = v / len;
            if (glm::length(previous) > 0.0) {
                turn += Acos(std::clamp(glm::dot(previous, dir), -1.0, 1.0));
            }
            previous = dir;
        }
        const int count = std::clamp(static_cast<int>(std::ceil(turn / kMaxPieceTurn)),
                                     kMinPiecesPerSegment, kMaxPiecesPerSegment);
        for (int k = 0; k < count; ++k) {
            const double u0 = static_cast<double>(k) / count;
            const double u1 = static_cast<double>(k + 1) / count;
            Leaf leaf{static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(k),
                      static_cast<std::uint16_t>(count), glm::vec3(0.0f), glm::vec3(0.0f)};
            // Exact box of the cubic over [u0, u1]: its ends and the roots of its derivative.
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
                leaf.lo[axis] = RoundDown(mn - pad);
                leaf.hi[axis] = RoundUp(mx + pad);
            }
            leaves.push_back(leaf);
        }
    }
    if (leaves.empty()) return;
    std::vector<BuildNode> tree;
    tree.reserve(2 * leaves.size());
    BuildBinary(leaves, tree, 0, leaves.size());
    nodes_.reserve(leaves.size() / 2 + 1);
    Gather(leaves, tree, 0);
}

std::uint32_t SplineCurve::BuildBinary(std::vector<Leaf>& leaves, std::vector<BuildNode>& tree,
                                       std::size_t begin, std::size_t end) {
    const auto self = static_cast<std::uint32_t>(tree.size());
    tree.push_back({});
    glm::vec3 lo(std::numeric_limits<float>::infinity());
    glm::vec3 hi(-std::numeric_limits<float>::infinity());
    glm::vec3 cmin = lo, cmax = hi;
    for (std::size_t i = begin; i < end; ++i) {
        lo = glm::min(lo, leaves[i].lo);
        hi = glm::max(hi, leaves[i].hi);
        cmin = glm::min(cmin, leaves[i].lo + leaves[i].hi);
        cmax = glm::max(cmax, leaves[i].lo + leaves[i].hi);
    }
    if (end - begin == 1) {
        tree[self] = {lo, hi, 0, static_cast<std::uint32_t>(begin)};
        return self;
    }
    // Median split along the widest spread of piece centres: balanced whatever the layout.
    const glm::vec3 spread = cmax - cmin;
    const int axis =
        spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const std::size_t mid = begin + (end - begin) / 2;
    auto at = [&](std::size_t i) { return leaves.begin() + static_cast<std::ptrdiff_t>(i); };
    std::nth_element(at(begin), at(mid), at(end), [axis](const Leaf& l, const Leaf& r) {
        return l.lo[axis] + l.hi[axis] < r.lo[axis] + r.hi[axis];
    });
    BuildBinary(leaves, tree, begin, mid);
    const std::uint32_t second = BuildBinary(leaves, tree, mid, end);
    tree[self] = {lo, hi, second, 0};
    return self;
}

std::uint32_t SplineCurve::Gather(const std::vector<Leaf>& leaves,
                                  const std::vector<BuildNode>& tree, std::uint32_t root) {
    // Up to four descendants of the binary node: open the largest inner one until four.
    std::array<std::uint32_t, 4> slots{};
    std::uint32_t count = 0;
    auto isLeaf = [&](std::uint32_t n) { return tree[n].second == 0; };
    if (isLeaf(root)) {
        slots[count++] = root;
    } else {
        slots[count++] = root + 1;
        slots[count++] = tree[root].second;
    }
    while (count < 4) {
        std::uint32_t widest = count;
        float widestSize = -1.0f;
        for (std::uint32_t k = 0; k < count; ++k) {
            if (isLeaf(slots[k])) continue;
            const glm::vec3 size = tree[slots[k]].hi - tree[slots[k]].lo;
            const float area = size.x * size.y + size.y * size.z + size.z * size.x;
            if (area > widestSize) {
                widestSize = area;
                widest = k;
            }
        }
        if (widest == count) break;
        const std::uint32_t open = slots[widest];
        slots[widest] = open + 1;
        slots[count++] = tree[open].second;
    }
    const auto self = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({});
    Node node{};
    node.count = count;
    for (std::uint32_t k = 0; k < count; ++k) {
        const BuildNode& child = tree[slots[k]];
        node.loX[k] = child.lo.x;
        node.loY[k] = child.lo.y;
        node.loZ[k] = child.lo.z;
        node.hiX[k] = child.hi.x;
        node.hiY[k] = child.hi.y;
        node.hiZ[k] = child.hi.z;
        if (isLeaf(slots[k])) {
            const Leaf& leaf = leaves[child.leaf];
            node.index[k] = leaf.segment;
            node.piece[k] = leaf.piece;
            node.pieces[k] = leaf.pieces;
        } else {
            node.index[k] = Gather(leaves, tree, slots[k]);
        }
    }
    nodes_[self] = node;
    return self;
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

SplineCurve::Location SplineCurve::Locate(double d, CurveHint* hint) const {
    const std::size_t segments = segments_.size();
    const auto first = segmentStart_.begin();
    // The segment: the last one starting at or before d, as the search below finds it. A
    // follower's previous lookup nearly always names it.
    std::size_t i = hint ? hint->segment : 0;
    if (!hint || i >= segments || !(segmentStart_[i] <= d) ||
        (i + 1 < segments && !(segmentStart_[i + 1] > d))) {
        i = static_cast<std::size_t>(
            std::upper_bound(first, first + static_cast<std::ptrdiff_t>(segments), d) - first);
        i = i > 0 ? i - 1 : 0;
    }
    if (hint) hint->segment = static_cast<std::uint32_t>(i);
    // Only the very end can land on empty segments; step back to the last one with length.
    while (i > 0 && !(segmentStart_[i + 1] > segmentStart_[i])) --i;
    const double segLength = segmentStart_[i + 1] - segmentStart_[i];
    const auto seg = static_cast<std::uint32_t>(i);
    if (!(segLength > 0.0)) return {seg, 0.0};
    const double local = std::clamp(d - segmentStart_[i], 0.0, segLength);

    // The table step holding the distance.
    const double* table = arcTable_.data() + arcBegin_[i];
    const std::uint32_t steps = arcBegin_[i + 1] - arcBegin_[i] - 1;
    // The step: the last one starting at or before local (step 0 also below its start).
    std::uint32_t k = hint ? hint->step : 0;
    if (!hint || k >= steps || (k > 0 && !(table[k] <= local)) ||
        (k + 1 < steps && !(table[k + 1] > local))) {
        k = static_cast<std::uint32_t>(std::upper_bound(table + 1, table + steps, local) - table) -
            1;
    }
    if (hint) hint->step = k;
    const Segment& s = segments_[i];
    double lo = static_cast<double>(k) / steps;
    double hi = static_cast<double>(k + 1) / steps;
    const double u0 = lo;
    const double s0 = table[k];
    const double span = table[k + 1] - s0;
    const double target = local - s0;
    if (!(span > 0.0)) return {seg, lo};

    // First guess: cubic Hermite of u(s) over the step, from its ends and their slopes
    // du/ds = 1 / speed; then Newton on arc(u0, u) - target, kept inside the step.
    const double x = target / span;
    const double h = hi - lo;
    const double v0 = nodeSpeed_[arcBegin_[i] + k];  // the speeds at lo and hi
    const double v1 = nodeSpeed_[arcBegin_[i] + k + 1];
    double u = lo + x * h;
    if (v0 > 0.0 && v1 > 0.0) {
        const double m0 = span / (v0 * h), m1 = span / (v1 * h);
        const double x2 = x * x, x3 = x2 * x;
        const double f = (x3 - 2.0 * x2 + x) * m0 + (3.0 * x2 - 2.0 * x3) + (x3 - x2) * m1;
        if (f > 0.0 && f < 1.0) u = lo + f * h;
    }
    const double tolerance = kInversionTolerance * segLength;
    for (int iter = 0; iter < 16; ++iter) {
        const double err = Arc(s.b, s.c, s.d, u0, u) - target;
        if (std::abs(err) <= tolerance) break;
        if (err > 0.0) {
            hi = u;
        } else {
            lo = u;
        }
        const double speed = glm::length(Velocity(s.b, s.c, s.d, u));
        double next = speed > 0.0 ? u - err / speed : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        u = next;
        // Newton converges quadratically: one step from this close lands far inside the
        // tolerance, so the check that would confirm it is skipped.
        if (std::abs(err) <= kNewtonFinalStep * segLength) break;
    }
    return {seg, u};
}

double SplineCurve::DistanceAt(Location loc) const {
    const double* table = arcTable_.data() + arcBegin_[loc.segment];
    const std::uint32_t steps = arcBegin_[loc.segment + 1] - arcBegin_[loc.segment] - 1;
    const double scaled = std::clamp(loc.u, 0.0, 1.0) * steps;
    const std::uint32_t k = std::min(static_cast<std::uint32_t>(scaled), steps - 1);
    const Segment& s = segments_[loc.segment];
    return segmentStart_[loc.segment] + table[k] +
           Arc(s.b, s.c, s.d, static_cast<double>(k) / steps, loc.u);
}

glm::vec3 SplineCurve::UnitTangent(Location loc) const {
    const Segment& s = segments_[loc.segment];
    glm::dvec3 v = Velocity(s.b, s.c, s.d, loc.u);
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

SplineFrame SplineCurve::FrameAtDistance(float d, CurveHint& hint) const {
    if (Degenerate()) return FrameAtDistance(d);
    const Location loc = Locate(NormalizeDistance(static_cast<double>(d)), &hint);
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
    if (pointDistances_.empty()) return 0.0f;
    return pointDistances_[std::min(i, pointDistances_.size() - 1)];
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

    // Depth-first, nearest child first, skipping every box farther than the best point so far.
    // The tree is balanced, so the stack holds at most three entries per level: far below its
    // size for any spline.
    struct Pending {
        std::uint32_t index;  // node, or the segment of a leaf
        std::uint16_t piece;
        std::uint16_t pieces;  // 0 for a node
        float distance2;       // of its box
    };
    std::array<Pending, 96> stack;
    std::size_t top = 0;
    stack[top++] = {0, 0, 0, 0.0f};
    while (top > 0) {
        const Pending pending = stack[--top];
        // A little slack keeps float rounding of the boxes from skipping a near tie.
        const float bound = static_cast<float>(best2 * (1.0 + 1e-5));
        if (pending.distance2 > bound) continue;
        if (pending.pieces == 0) {
            const Node& node = nodes_[pending.index];
            std::array<float, 4> d2;
            for (std::size_t k = 0; k < 4; ++k) {
                const float dx = std::max(std::max(node.loX[k] - p.x, p.x - node.hiX[k]), 0.0f);
                const float dy = std::max(std::max(node.loY[k] - p.y, p.y - node.hiY[k]), 0.0f);
                const float dz = std::max(std::max(node.loZ[k] - p.z, p.z - node.hiZ[k]), 0.0f);
                d2[k] = dx * dx + dy * dy + dz * dz;
            }
            // Children by decreasing box distance go on the stack, so the nearest comes off
            // first.
            std::array<std::uint32_t, 4> order = {0, 1, 2, 3};
            for (std::uint32_t i = 1; i < node.count; ++i) {
                for (std::uint32_t j = i; j > 0 && d2[order[j]] > d2[order[j - 1]]; --j) {
                    std::swap(order[j], order[j - 1]);
                }
            }
            assert(top + node.count <= stack.size() &&
                   "SplineCurve search tree deeper than expected");
            for (std::uint32_t i = 0; i < node.count; ++i) {
                const std::uint32_t k = order[i];
                if (!(d2[k] <= bound) || top == stack.size()) continue;
                stack[top++] = {node.index[k], node.piece[k], node.pieces[k], d2[k]};
            }
            continue;
        }
        const std::uint32_t segment = pending.index;
        const Segment& s = segments_[segment];
        const double u0 = static_cast<double>(pending.piece) / pending.pieces;
        const double u1 = static_cast<double>(pending.piece + 1) / pending.pieces;
        auto position = [&](double u) { return Eval(s.a, s.b, s.c, s.d, u); };
        const glm::dvec3 p0 = position(u0);
        const glm::dvec3 p1 = position(u1);
        consider(segment, u0, p0);
        consider(segment, u1, p1);
        const Quintic slope = DistanceSlope(s.a, s.b, s.c, s.d, q, u0, u1);
        const glm::dvec3 chord = p1 - p0;
        const double chord2 = glm::dot(chord, chord);
        IsolateMinima(slope, u0, u1, 0, [&](double lo, double hi) {
            // Newton on the slope, kept inside its sign change by bisection; the first guess
            // projects q on the piece's chord.
            double u = 0.5 * (lo + hi);
            if (chord2 > 0.0) {
                const double guess = u0 + glm::dot(q - p0, chord) / chord2 * (u1 - u0);
                if (guess > lo && guess < hi) u = guess;
            }
            for (int iter = 0; iter < 60; ++iter) {
                const glm::dvec3 diff = position(u) - q;
                const glm::dvec3 v = Velocity(s.b, s.c, s.d, u);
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
                // Newton's error after a step is about the square of the step before it: a
                // step this small leaves the parameter exact to far below float precision.
                const bool done = std::abs(next - u) <= 1e-7 || hi - lo <= 1e-12;
                u = next;
                if (done) break;
            }
            consider(segment, u, position(u));
        });
    }
    if (best2 == kInfinity) return 0.0;
    double d = DistanceAt(best);
    if (closed_ && d >= length_) d -= length_;
    return std::clamp(d, 0.0, length_);
}

float SplineCurve::NearestDistance(glm::vec3 p) const {
    if (Degenerate() || nodes_.empty()) return 0.0f;
    const auto d = static_cast<float>(NearestArc(p));
    if (closed_ && d >= Length()) return 0.0f;
    return d;
}

float SplineCurve::NearestRelative(glm::vec3 p) const {
    if (Degenerate() || nodes_.empty()) return 0.0f;
    const auto t = static_cast<float>(NearestArc(p) / length_);
    if (closed_ && t >= 1.0f) return 0.0f;
    return std::min(t, 1.0f);
}

}  // namespace tp
