#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tp {

// Places the children of its object in a grid of equal cells inside its RectTransform:
// rows from the top, each row centred horizontally (a short last row too). Children that are
// not active take no cell when skipInactive is set, so a row of three shown dots out of six
// sits in the middle.
//
// The grid is arranged when the component is enabled and, in LateUpdate, whenever the set of
// children it lays out has changed; Arrange() does it at once.
class GridLayout : public Component {
public:
    glm::vec2 cellSize{100.0f};     // local units of this object
    glm::vec2 spacing{0.0f};        // gaps between cells, local units
    int columns = 1;                // >= 1
    bool skipInactive = true;       // inactive children take no cell
    bool centerVertically = false;  // rows centred in the rectangle rather than from the top
    bool shrinkToFit = false;  // scale the cells down (never up) so the grid fits the rectangle

    void Arrange();

protected:
    void OnEnable() override { Arrange(); }
    void LateUpdate() override;

private:
    [[nodiscard]] std::uint64_t Signature() const;
    std::uint64_t arranged_ = 0;
};

}  // namespace tp
