/*
 * Checks, through a table of cases, that a cursor position is scaled from window to framebuffer
 * size and flipped so that y counts up from the bottom edge.
 */
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

struct PointCase {
    const char* what;
    glm::dvec2 cursor;  // window coordinates, origin top-left
    glm::ivec2 window;
    glm::ivec2 framebuffer;
    glm::vec2 expected;  // framebuffer pixels, origin bottom-left
};

TEST(GameWindow, CursorPositionsBecomeFramebufferPixelsFromTheBottomLeft) {
    // In the high-DPI row x is 100 * 1080 / 540 = 200 and y is (960 - 900) * 1920 / 960 = 120. The
    // minimised row has a window of size zero, which leaves nothing to divide by, and expects the
    // origin.
    const PointCase cases[] = {
        {"top-left corner", {0.0, 0.0}, {540, 960}, {540, 960}, {0.0f, 960.0f}},
        {"bottom-right corner", {540.0, 960.0}, {540, 960}, {540, 960}, {540.0f, 0.0f}},
        {"middle", {270.0, 480.0}, {540, 960}, {540, 960}, {270.0f, 480.0f}},
        {"high-DPI doubles", {100.0, 900.0}, {540, 960}, {1080, 1920}, {200.0f, 120.0f}},
        {"fractional scale", {10.5, 0.0}, {400, 800}, {600, 1200}, {15.75f, 1200.0f}},
        {"minimised", {10.0, 10.0}, {0, 0}, {0, 0}, {0.0f, 0.0f}},
    };
    for (const PointCase& c : cases) {
        const glm::vec2 got = GameWindow::ToFramebuffer(c.cursor, c.window, c.framebuffer);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.what;
    }
}

}  // namespace
}  // namespace tp
