/*
 * Builds a canvas, a grid and its cells in an engine, then compares where the grid puts the cells
 * with positions worked out by hand. Those are cell centres measured from the middle of the grid's
 * rectangle, with y upwards. The grid is arranged either by running a frame or at once by calling
 * Arrange.
 */
#include "engine/ui/GridLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

class GridLayoutTest : public ::testing::Test {
protected:
    // Appends to cells, so the indices match the order of the children as long as a test calls
    // this once. The pointers are borrowed from objects made by the engine.
    GridLayout& MakeGrid(glm::vec2 size, int children) {
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        GameObject& g = engine.CreateGameObject("grid", &root.transform());
        g.AddComponent<RectTransform>().sizeDelta = size;
        auto& grid = g.AddComponent<GridLayout>();
        for (int i = 0; i < children; ++i) {
            GameObject& c = engine.CreateGameObject("cell", &g.transform());
            cells.push_back(&c.AddComponent<RectTransform>());
        }
        return grid;
    }

    Engine engine;
    std::vector<RectTransform*> cells;
};

TEST_F(GridLayoutTest, ShownChildrenOfARowSitInItsMiddle) {
    GridLayout& grid = MakeGrid({900, 72}, 6);
    grid.columns = 6;
    grid.cellSize = {64, 64};
    grid.spacing = {26, 0};
    for (int i = 3; i < 6; ++i) cells[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
    engine.Frame();  // the change of shown children is noticed after the updates
    // Three cells of 64 with two gaps of 26 take 244, so the centres lie 90 apart around 0; y is
    // 72 / 2 - 64 / 2 = 4.
    EXPECT_EQ(cells[0]->anchoredPosition, glm::vec2(-90, 4));
    EXPECT_EQ(cells[1]->anchoredPosition, glm::vec2(0, 4));
    EXPECT_EQ(cells[2]->anchoredPosition, glm::vec2(90, 4));
    EXPECT_EQ(cells[0]->sizeDelta, glm::vec2(64, 64));

    cells[3]->gameObject().SetActive(true);
    engine.Frame();
    // Four cells take 334, so the first centre is at -167 + 32 = -135.
    EXPECT_EQ(cells[0]->anchoredPosition.x, -135.0f);
    EXPECT_EQ(cells[3]->anchoredPosition.x, 135.0f);
}

TEST_F(GridLayoutTest, RowsRunDownFromTheTopAndAShortLastRowIsCentred) {
    GridLayout& grid = MakeGrid({960, 150}, 3);
    grid.columns = 2;
    grid.cellSize = {440, 30};
    grid.spacing = {50, 10};
    grid.Arrange();
    // Centres are 440 + 50 = 490 apart, hence 245 to either side. The first row is at 150 / 2 - 15
    // = 60 and the next one 30 + 10 lower.
    EXPECT_EQ(cells[0]->anchoredPosition, glm::vec2(-245, 60));
    EXPECT_EQ(cells[1]->anchoredPosition, glm::vec2(245, 60));
    EXPECT_EQ(cells[2]->anchoredPosition, glm::vec2(0, 20));
    grid.centerVertically = true;  // two rows of 30 with a gap of 10: 70 tall about the middle
    grid.Arrange();
    EXPECT_EQ(cells[0]->anchoredPosition.y, 20.0f);
    EXPECT_EQ(cells[2]->anchoredPosition.y, -20.0f);
}

TEST_F(GridLayoutTest, ShrinkToFitKeepsEveryCellInsideTheRectangle) {
    GridLayout& grid = MakeGrid({960, 400}, 40);
    grid.columns = 4;
    grid.cellSize = {220, 100};
    grid.spacing = {24, 24};
    grid.shrinkToFit = true;
    grid.skipInactive = false;
    // Ten rows need 10 * 100 + 9 * 24 = 1216 where 400 are available, while the 952 across fit
    // into 960, so it is the height that forces the shrinking.
    grid.Arrange();
    const UiRect room = grid.gameObject().GetComponent<RectTransform>()->ScreenRect();
    for (RectTransform* c : cells) {
        const UiRect r = c->ScreenRect();
        EXPECT_GE(r.min.x, room.min.x - 1e-3f);
        EXPECT_GE(r.min.y, room.min.y - 1e-3f);
        EXPECT_LE(r.max().x, room.max().x + 1e-3f);
        EXPECT_LE(r.max().y, room.max().y + 1e-3f);
        EXPECT_LT(c->transform().localScale.x, 1.0f);
    }
}

}  // namespace
}  // namespace tp
