#include "game/EncounterGrid.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "painters/ColorBall.h"
#include "shared/MeetDistance.h"

namespace tp {

namespace {
// 1 / cell size. A power of two, so a coordinate times it, and its distance to the cell's
// edges, are exact.
constexpr float kCellsPerUnit = 1.0f;
// Lookups keep balls this close, a little more than the meeting distance, so that no rounding
// of the pass's own distance test can meet a ball the lookup left out. Below half a cell, so a
// lookup reaches one cell over at most on each axis.
constexpr float kLookRadius = kMeetDistance + 0.01f;
constexpr float kLookCells = kLookRadius * kCellsPerUnit;
static_assert(kLookCells < 0.5f, "a lookup reaches one cell over at most");
// Far beyond any track: a ball this far out is filed as wild, and cell indices stay small.
constexpr float kMaxCell = 1.0e6f;

std::size_t BucketCountFor(std::size_t balls) {
    std::size_t n = 64;
    while (n < 2 * balls) n *= 2;
    return n;
}

// In cell units, within the grid's cells (so not NaN or infinite either).
bool InGrid(float scaledX, float scaledY, float z) {
    return std::fabs(scaledX) < kMaxCell && std::fabs(scaledY) < kMaxCell && std::isfinite(z);
}

// floor(s) for a coordinate InGrid accepts, exactly: the conversion truncates toward 0. (The
// sign of a zero may differ from floor's; nothing here tells them apart.)
float Floor(float s) {
    const auto t = static_cast<float>(static_cast<std::int32_t>(s));
    return t > s ? t - 1.0f : t;
}

// The entry is in the grid and `at` lies in its cell (floor(s) is the cell's x exactly when
// x <= s < x + 1; cells are far below 2^24).
bool InItsCell(bool wild, std::int32_t x, std::int32_t y, glm::vec3 at) {
    const float sx = at.x * kCellsPerUnit;
    const float sy = at.y * kCellsPerUnit;
    return !wild && InGrid(sx, sy, at.z) && static_cast<float>(x) <= sx &&
           sx < static_cast<float>(x + 1) && static_cast<float>(y) <= sy &&
           sy < static_cast<float>(y + 1);
}

// Small lists, nearly always in order already.
void SortDescending(std::vector<std::uint32_t>& v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        const std::uint32_t x = v[i];
        std::size_t k = i;
        for (; k > 0 && v[k - 1] < x; --k) v[k] = v[k - 1];
        v[k] = x;
    }
}
}  // namespace

std::uintptr_t EncounterGrid::TrackKey(const Spline* spline, bool forward) {
    // Splines are aligned objects, so bit 0 of the address is free for the direction.
    return reinterpret_cast<std::uintptr_t>(spline) | (forward ? 1u : 0u);
}

std::size_t EncounterGrid::Bucket(std::uintptr_t track, std::int32_t x, std::int32_t y) const {
    // One odd multiplier per part, summed, and the middle bits taken: products of the three
    // parts run in parallel, and neighbouring cells of one track fall in unrelated buckets.
    const std::uint64_t h =
        static_cast<std::uint64_t>(track) * 0x9E3779B97F4A7C15ull +
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) * 0xC2B2AE3D27D4EB4Full +
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>(h >> 29) & mask_;
}

void EncounterGrid::Reserve(std::size_t balls) {
    heads_.reserve(BucketCountFor(balls));
    entries_.reserve(balls);
    wild_.reserve(balls);
}

void EncounterGrid::Update(const std::vector<ColorBall*>& balls) {
    // A shorter list is another match; a longer one may need more buckets.
    if (balls.size() < entries_.size() || 2 * balls.size() > heads_.size()) {
        Clear(balls.size());
        AddNew(balls);
        return;
    }
    // Every entry is checked against its ball, so nothing of an earlier frame or match can
    // survive wrong; only a ball that left its cell or track is filed anew.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ColorBall& b = *balls[i];
        const auto index = static_cast<std::uint32_t>(i);
        const std::uintptr_t track = TrackKey(b.spline, b.forward);
        if (track != entries_[i].track) {
            Unlink(index);
            entries_[i].track = track;
            Enter(index, b.transform().position());
        } else {
            const glm::vec3 at = b.transform().position();
            Entry& e = entries_[i];
            if (InItsCell(e.wild, e.x, e.y, at)) {
                e.atX = at.x;  // nearly every ball, nearly every frame
                e.atY = at.y;
            } else {
                Move(index, at);
            }
        }
    }
    AddNew(balls);
}

void EncounterGrid::AddNew(const std::vector<ColorBall*>& balls) {
    for (std::size_t i = entries_.size(); i < balls.size(); ++i) {
        const ColorBall& b = *balls[i];
        Add(b.transform().position(), b.spline, b.forward);
    }
}

void EncounterGrid::Clear(std::size_t balls) {
    const std::size_t buckets = BucketCountFor(balls);
    heads_.assign(buckets, kNone);
    mask_ = buckets - 1;
    entries_.clear();
    wild_.clear();
}

void EncounterGrid::Add(glm::vec3 at, const Spline* spline, bool forward) {
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back().track = TrackKey(spline, forward);
    Enter(index, at);
}

void EncounterGrid::Enter(std::uint32_t index, glm::vec3 at) {
    Entry& e = entries_[index];
    const float sx = at.x * kCellsPerUnit;
    const float sy = at.y * kCellsPerUnit;
    e.wild = !InGrid(sx, sy, at.z);
    if (e.wild) {
        wild_.push_back(index);
        return;
    }
    e.atX = at.x;
    e.atY = at.y;
    e.x = static_cast<std::int32_t>(Floor(sx));
    e.y = static_cast<std::int32_t>(Floor(sy));
    Link(index);
}

void EncounterGrid::Link(std::uint32_t index) {
    Entry& e = entries_[index];
    std::int32_t& head = heads_[Bucket(e.track, e.x, e.y)];
    e.next = head;
    head = static_cast<std::int32_t>(index);
}

void EncounterGrid::Unlink(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.wild) {
        for (std::size_t k = 0; k < wild_.size(); ++k) {
            if (wild_[k] != index) continue;
            wild_.erase(wild_.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
        return;
    }
    // Chains are a few balls long.
    std::int32_t* link = &heads_[Bucket(e.track, e.x, e.y)];
    while (*link != static_cast<std::int32_t>(index))
        link = &entries_[static_cast<std::size_t>(*link)].next;
    *link = e.next;
}

void EncounterGrid::Move(std::uint32_t index, glm::vec3 at) {
    Entry& e = entries_[index];
    if (InItsCell(e.wild, e.x, e.y, at)) {
        e.atX = at.x;  // the same cell: nearly every ball, nearly every frame
        e.atY = at.y;
        return;
    }
    Unlink(index);
    Enter(index, at);
}

void EncounterGrid::Near(glm::vec3 at, const Spline* spline, bool forward, std::size_t limit,
                         std::vector<std::uint32_t>& out) const {
    out.clear();
    const std::uintptr_t want = TrackKey(spline, !forward);
    const float sx = at.x * kCellsPerUnit;
    const float sy = at.y * kCellsPerUnit;
    if (!InGrid(sx, sy, at.z)) {
        // A distance from here may not compare, or the cells do not reach: all of them.
        for (std::size_t i = 0; i < entries_.size() && i < limit; ++i)
            if (entries_[i].track == want) out.push_back(static_cast<std::uint32_t>(i));
        SortDescending(out);
        return;
    }
    const float fx = Floor(sx), fy = Floor(sy);
    const auto cx = static_cast<std::int32_t>(fx), cy = static_cast<std::int32_t>(fy);
    // The neighbour cells the look reaches into: across an edge nearer than kLookRadius.
    std::int32_t xs[2] = {cx, cx};
    std::int32_t ys[2] = {cy, cy};
    std::size_t nx = 1, ny = 1;
    if (sx - fx < kLookCells)
        xs[nx++] = cx - 1;
    else if (sx - fx > 1.0f - kLookCells)
        xs[nx++] = cx + 1;
    if (sy - fy < kLookCells)
        ys[ny++] = cy - 1;
    else if (sy - fy > 1.0f - kLookCells)
        ys[ny++] = cy + 1;
    for (std::size_t iy = 0; iy < ny; ++iy) {
        for (std::size_t ix = 0; ix < nx; ++ix) {
            const std::int32_t x = xs[ix], y = ys[iy];
            for (std::int32_t i = heads_[Bucket(want, x, y)]; i != kNone;) {
                const Entry& e = entries_[static_cast<std::size_t>(i)];
                // Other cells and tracks may share the bucket. Depth is left out of the
                // distance: the look finds a few more, never fewer.
                if (e.track == want && e.x == x && e.y == y &&
                    static_cast<std::size_t>(i) < limit) {
                    const float dx = e.atX - at.x, dy = e.atY - at.y;
                    if (dx * dx + dy * dy < kLookRadius * kLookRadius)
                        out.push_back(static_cast<std::uint32_t>(i));
                }
                i = e.next;
            }
        }
    }
    for (std::uint32_t i : wild_)
        if (i < limit && entries_[i].track == want) out.push_back(i);
    SortDescending(out);
}

}  // namespace tp
