#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace tp {

class ColorBall;
class Spline;

// The match's balls bucketed by track, direction and where they stand, so the encounter pass
// tests a moving ball only against balls that may meet it: on its spline, running the other
// way, and close. Cells are 1 world unit square in the track plane (x, y): a ball less than 0.2
// from a point lies in the point's cell or in a neighbour across an edge less than 0.2 away,
// whatever the depth. Balls are known by their index in the controller's list.
class EncounterGrid {
public:
    // Room for this many balls, so filling the grid in a frame allocates nothing.
    void Reserve(std::size_t balls);
    // Brings the grid up to date with balls[0..n) as they stand now: the balls that left their
    // cell since the last call are filed anew, new ones entered.
    void Update(const std::vector<ColorBall*>& balls);
    // Enters the balls appended to `balls` since the last Update or AddNew.
    void AddNew(const std::vector<ColorBall*>& balls);
    // Forgets every ball; buckets for `balls` of them.
    void Clear(std::size_t balls);
    // Enters the next ball, index size(), on `spline` running `forward`, standing at `at`.
    void Add(glm::vec3 at, const Spline* spline, bool forward);
    // Ball `index` now stands at `at`.
    void Move(std::uint32_t index, glm::vec3 at);
    // Indices below `limit` of the balls on `spline` that do not run `forward` and stand within
    // a little more than 0.2 of `at` (or anywhere, where a position is not finite), in
    // descending order, the pass's order. A superset of the balls a ball at `at` can meet.
    void Near(glm::vec3 at, const Spline* spline, bool forward, std::size_t limit,
              std::vector<std::uint32_t>& out) const;

    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    static constexpr std::int32_t kNone = -1;
    // One ball as entered, in one array so a lookup reads few cache lines.
    struct Entry {
        float atX = 0.0f;  // where it stands in the track plane
        float atY = 0.0f;
        std::int32_t x = 0;  // cell
        std::int32_t y = 0;
        std::uintptr_t track = 0;   // the spline's address, with the direction in bit 0
        std::int32_t next = kNone;  // next ball in the same bucket
        // Not finite, or too far out for the cells: in no cell, looked at by every lookup.
        bool wild = false;
    };

    static std::uintptr_t TrackKey(const Spline* spline, bool forward);
    [[nodiscard]] std::size_t Bucket(std::uintptr_t track, std::int32_t x, std::int32_t y) const;
    void Enter(std::uint32_t index, glm::vec3 at);
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);

    std::vector<std::int32_t> heads_;  // first ball of each bucket
    std::vector<Entry> entries_;       // by ball index
    std::vector<std::uint32_t> wild_;  // balls with a coordinate that is not finite
    std::size_t mask_ = 0;             // bucket count - 1, a power of two minus one
};

}  // namespace tp
