/*
 * Lays out child rectangles by writing their anchors, size, position and scale. Each LateUpdate
 * hashes which children take a cell and arranges again only when that hash differs from the stored
 * one. Cell size, spacing, columns and the object's own size are not hashed, so changing them
 * takes effect at the next Arrange call.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tp {

std::uint64_t GridLayout::Signature() const {
    // FNV-1a over the laid-out children's indices and count: changes when one is added,
    // removed, shown or hidden.
    std::uint64_t h = 1469598103934665603ull;
    const auto& children = transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (skipInactive && !children[i]->gameObject().activeSelf()) continue;
        h = (h ^ (i + 1)) * 1099511628211ull;
    }
    return (h ^ children.size()) * 1099511628211ull;
}

void GridLayout::LateUpdate() {
    if (Signature() != arranged_) Arrange();
}

void GridLayout::Arrange() {
    // Stored before the early returns, so an object with nothing to lay out does not retry every
    // frame.
    arranged_ = Signature();
    const auto* own = gameObject().GetComponent<RectTransform>();
    if (own == nullptr) return;
    const auto& children = transform().children();
    std::size_t count = 0;
    for (const Transform* c : children)
        if (!skipInactive || c->gameObject().activeSelf()) ++count;
    if (count == 0) return;

    const std::size_t cols = static_cast<std::size_t>(std::max(1, columns));
    // Rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
    const std::size_t rows = (count + cols - 1) / cols;
    const std::size_t fullCols = std::min(cols, count);
    const glm::vec2 pitch = cellSize + spacing;
    // There is one gap fewer than cells: three cells of 100 with spacing 10 span 3 * 110 - 10 =
    // 320.
    const glm::vec2 gridSize(static_cast<float>(fullCols) * pitch.x - spacing.x,
                             static_cast<float>(rows) * pitch.y - spacing.y);
    const glm::vec2 room = own->Size();
    float scale = 1.0f;
    if (shrinkToFit) {
        if (gridSize.x > room.x && gridSize.x > 0.0f) scale = std::min(scale, room.x / gridSize.x);
        if (gridSize.y > room.y && gridSize.y > 0.0f) scale = std::min(scale, room.y / gridSize.y);
        scale = std::max(scale, 0.0f);
    }
    const float top = centerVertically ? 0.5f * gridSize.y * scale : 0.5f * room.y;

    std::size_t k = 0;
    for (Transform* c : children) {
        if (skipInactive && !c->gameObject().activeSelf()) continue;
        auto* rt = c->gameObject().GetComponent<RectTransform>();
        const std::size_t row = k / cols;
        const std::size_t col = k % cols;
        // Advanced before the null check, so a child without a RectTransform leaves its cell
        // empty.
        ++k;
        if (rt == nullptr) continue;
        const std::size_t inRow = std::min(cols, count - row * cols);
        // With a pitch of 110, a full row of three sits at -110, 0, 110 and a last row of two at
        // -55, 55.
        const float x = (static_cast<float>(col) - 0.5f * static_cast<float>(inRow - 1)) * pitch.x;
        const float y = -(static_cast<float>(row) * pitch.y + 0.5f * cellSize.y);
        rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
        rt->pivot = glm::vec2(0.5f);
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = glm::vec2(x * scale, top + y * scale);
        // Shrinking goes through the scale rather than sizeDelta, so the cell's contents shrink
        // with it.
        c->localScale = glm::vec3(scale, scale, 1.0f);
    }
}

}  // namespace tp
