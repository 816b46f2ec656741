#include "game/EncounterGrid.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "painters/ColorBall.h"
#include "platform/engine/Transform.h"

namespace tp {

namespace {
// 1 / cell size. A power of two, so a coordinate times it is exact and a pair less than 0.2
// apart never lands two cells apart through rounding.
constexpr float kCellsPerUnit = 4.0f;
// Far beyond any track; keeps a wild position from overflowing the cell index.
constexpr float kMaxCell = 1.0e6f;

std::size_t BucketCountFor(std::size_t balls) {
    std::size_t n = 64;
    while (n < 2 * balls) n *= 2;
    return n;
}
}  // namespace

EncounterGrid::Cell EncounterGrid::CellAt(glm::vec3 p) {
    auto index = [](float v) {
        float c = std::floor(v * kCellsPerUnit);
        if (!(c > -kMaxCell))
            c = c <= -kMaxCell ? -kMaxCell : 0.0f;  // NaN lands in cell 0
        else if (c > kMaxCell)
            c = kMaxCell;
        return static_cast<std::int32_t>(c);
    };
    return {index(p.x), index(p.y)};
}

std::size_t EncounterGrid::Bucket(Cell c) const {
    const auto h =
        static_cast<std::uint32_t>(c.x) * 73856093u ^ static_cast<std::uint32_t>(c.y) * 19349663u;
    return h & mask_;
}

void EncounterGrid::Reserve(std::size_t balls) {
    heads_.reserve(BucketCountFor(balls));
    next_.reserve(balls);
    cellOf_.reserve(balls);
}

void EncounterGrid::Rebuild(const std::vector<ColorBall*>& balls) {
    const std::size_t buckets = BucketCountFor(balls.size());
    heads_.assign(buckets, kNone);
    mask_ = buckets - 1;
    next_.clear();
    cellOf_.clear();
    AddNew(balls);
}

void EncounterGrid::AddNew(const std::vector<ColorBall*>& balls) {
    for (std::size_t i = cellOf_.size(); i < balls.size(); ++i)
        Enter(static_cast<std::uint32_t>(i), balls[i]->transform().position());
}

void EncounterGrid::Enter(std::uint32_t index, glm::vec3 at) {
    const Cell c = CellAt(at);
    const std::size_t b = Bucket(c);
    if (index == cellOf_.size()) {
        cellOf_.push_back(c);
        next_.push_back(heads_[b]);
    } else {
        cellOf_[index] = c;
        next_[index] = heads_[b];
    }
    heads_[b] = static_cast<std::int32_t>(index);
}

void EncounterGrid::Move(std::uint32_t index, glm::vec3 at) {
    const Cell to = CellAt(at);
    if (to == cellOf_[index]) return;
    // Unlink from the old bucket's chain; chains are a few balls long.
    std::int32_t* link = &heads_[Bucket(cellOf_[index])];
    while (*link != static_cast<std::int32_t>(index))
        link = &next_[static_cast<std::size_t>(*link)];
    *link = next_[index];
    Enter(index, at);
}

void EncounterGrid::Near(glm::vec3 at, std::size_t limit, std::vector<std::uint32_t>& out) const {
    out.clear();
    const Cell c = CellAt(at);
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const Cell probe{c.x + dx, c.y + dy};
            for (std::int32_t i = heads_[Bucket(probe)]; i != kNone;
                 i = next_[static_cast<std::size_t>(i)]) {
                const auto u = static_cast<std::uint32_t>(i);
                // Another cell may share the bucket; its balls are found when that cell is probed.
                if (u < limit && cellOf_[u] == probe) out.push_back(u);
            }
        }
    }
    std::sort(out.begin(), out.end(), std::greater<>());
}

}  // namespace tp
