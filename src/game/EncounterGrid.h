#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace tp {

class ColorBall;

// The match's balls bucketed by where they stand, so the encounter pass tests a ball only
// against balls that may be close enough to meet. Cells are 0.25 world units square in the
// track plane (x, y): two balls less than 0.2 apart are always in the same or in neighbouring
// cells, whatever their depth. Balls are known by their index in the controller's list.
class EncounterGrid {
public:
    // Room for this many balls, so filling the grid in a frame allocates nothing.
    void Reserve(std::size_t balls);
    // Forgets every ball, then enters balls[0..n) at their positions now.
    void Rebuild(const std::vector<ColorBall*>& balls);
    // Enters the balls appended to `balls` since the last Rebuild or AddNew.
    void AddNew(const std::vector<ColorBall*>& balls);
    // Ball `index` now stands at `at`.
    void Move(std::uint32_t index, glm::vec3 at);
    // Indices below `limit` of the balls in the cells around `at`, in descending order (the
    // pass's order). A superset of the balls less than 0.2 from `at`.
    void Near(glm::vec3 at, std::size_t limit, std::vector<std::uint32_t>& out) const;

    [[nodiscard]] std::size_t size() const { return cellOf_.size(); }

private:
    struct Cell {
        std::int32_t x = 0;
        std::int32_t y = 0;
        friend bool operator==(Cell, Cell) = default;
    };
    static constexpr std::int32_t kNone = -1;

    static Cell CellAt(glm::vec3 p);
    [[nodiscard]] std::size_t Bucket(Cell c) const;
    void Enter(std::uint32_t index, glm::vec3 at);

    std::vector<std::int32_t> heads_;  // first ball of each bucket
    std::vector<std::int32_t> next_;   // next ball in the same bucket
    std::vector<Cell> cellOf_;
    std::size_t mask_ = 0;  // bucket count - 1, a power of two minus one
};

}  // namespace tp
