#include "game/EncounterGrid.h"

#include <cmath>

#include "painters/ColorBall.h"
#include "painters/MeetDistance.h"
#include "platform/engine/Transform.h"

namespace tp {

namespace {
// 1 / cell size. A power of two, so a coordinate times it is exact.
constexpr float kCellsPerUnit = 2.0f;
// Lookups keep balls this close, a little more than the meeting distance, so that no rounding
// of the pass's own distance test can meet a ball the lookup left out. Below half a cell.
constexpr float kLookRadius = kMeetDistance + 0.01f;
static_assert(kLookRadius < 0.5f / kCellsPerUnit, "a lookup reaches one cell over at most");
// Far beyond any track; keeps a wild but finite position from overflowing the cell index.
constexpr float kMaxCell = 1.0e6f;

std::size_t BucketCountFor(std::size_t balls) {
    std::size_t n = 64;
    while (n < 2 * balls) n *= 2;
    return n;
}

bool Finite(glm::vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

std::int32_t CellIndex(float scaled) {
    const float c = std::floor(scaled);
    return static_cast<std::int32_t>(c < -kMaxCell ? -kMaxCell : c > kMaxCell ? kMaxCell : c);
}

// Within kLookRadius, or not comparable (a NaN distance does not rule a meeting out).
bool Close(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return !(d.x * d.x + d.y * d.y + d.z * d.z >= kLookRadius * kLookRadius);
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
    // Every input bit stirred into the low bits (the finaliser of splitmix64).
    std::uint64_t h = static_cast<std::uint64_t>(track) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(y);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31)) & mask_;
}

void EncounterGrid::Reserve(std::size_t balls) {
    heads_.reserve(BucketCountFor(balls));
    entries_.reserve(balls);
    wild_.reserve(balls);
}

void EncounterGrid::Rebuild(const std::vector<ColorBall*>& balls) {
    Clear(balls.size());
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
    Entry e;
    e.track = TrackKey(spline, forward);
    entries_.push_back(e);
    Enter(static_cast<std::uint32_t>(entries_.size() - 1), at);
}

void EncounterGrid::Enter(std::uint32_t index, glm::vec3 at) {
    Entry& e = entries_[index];
    e.at = at;
    e.wild = !Finite(at);
    if (e.wild) {
        wild_.push_back(index);
        return;
    }
    e.x = CellIndex(at.x * kCellsPerUnit);
    e.y = CellIndex(at.y * kCellsPerUnit);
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
    Unlink(index);
    Enter(index, at);
}

void EncounterGrid::Near(glm::vec3 at, const Spline* spline, bool forward, std::size_t limit,
                         std::vector<std::uint32_t>& out) const {
    out.clear();
    const std::uintptr_t want = TrackKey(spline, !forward);
    if (!Finite(at)) {
        // Every distance from here fails to compare: every ball of the other direction counts.
        for (std::size_t i = 0; i < entries_.size() && i < limit; ++i)
            if (entries_[i].track == want) out.push_back(static_cast<std::uint32_t>(i));
        SortDescending(out);
        return;
    }
    const float sx = at.x * kCellsPerUnit;
    const float sy = at.y * kCellsPerUnit;
    const std::int32_t cx = CellIndex(sx);
    const std::int32_t cy = CellIndex(sy);
    // The neighbour across the nearer edge on each axis; the far edge is more than kLookRadius
    // away.
    const std::int32_t ox = sx - std::floor(sx) < 0.5f ? cx - 1 : cx + 1;
    const std::int32_t oy = sy - std::floor(sy) < 0.5f ? cy - 1 : cy + 1;
    const std::int32_t xs[2] = {cx, ox};
    const std::int32_t ys[2] = {cy, oy};
    for (std::int32_t y : ys) {
        for (std::int32_t x : xs) {
            for (std::int32_t i = heads_[Bucket(want, x, y)]; i != kNone;) {
                const Entry& e = entries_[static_cast<std::size_t>(i)];
                // Other cells and tracks may share the bucket.
                if (e.track == want && e.x == x && e.y == y &&
                    static_cast<std::size_t>(i) < limit && Close(at, e.at))
                    out.push_back(static_cast<std::uint32_t>(i));
                i = e.next;
            }
        }
    }
    for (std::uint32_t i : wild_)
        if (i < limit && entries_[i].track == want) out.push_back(i);
    SortDescending(out);
}

}  // namespace tp
