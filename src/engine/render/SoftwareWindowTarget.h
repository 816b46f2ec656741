#pragma once

#include <memory>

#include <glm/vec2.hpp>

namespace tp {

// Stores the bound framebuffer object's rows top first or bottom first; what it shows is the
// same either way, only copies between the two kinds turn the image over. Does nothing where
// the driver cannot (MESA_framebuffer_flip_y is native only).
void StoreRowsTopFirst(bool topFirst);

// What a window needs under Mesa's software renderer (llvmpipe), and a GPU does not. There a
// copy into a window's buffers (stored top row first) from a framebuffer object stored bottom
// first goes pixel by pixel (about 6 ms for the colour at 1080×1920, as much for the depth), and
// the HUD misses the fast path for flat quads: a window's frame is drawn into a framebuffer of
// our own instead, in the window's channel order and, where the driver allows, its row order,
// and its colour copied to the window once at the end of the frame. Needs the context current
// for its whole life.
class SoftwareWindowTarget {
public:
    // For the current context: null unless its renderer is the software one.
    [[nodiscard]] static std::unique_ptr<SoftwareWindowTarget> ForCurrentContext();
    ~SoftwareWindowTarget();
    SoftwareWindowTarget(const SoftwareWindowTarget&) = delete;
    SoftwareWindowTarget& operator=(const SoftwareWindowTarget&) = delete;

    // Binds the framebuffer a window's frame of `size` pixels is drawn into, with colour in the
    // window's channel order. False, with the window bound, when the driver refuses such a
    // framebuffer: from then on frames go to the window itself.
    bool Bind(glm::ivec2 size, bool bgra);
    [[nodiscard]] unsigned framebuffer() const { return framebuffer_; }
    // Whether its rows are stored top first, as the window's: every buffer copied to or from it
    // is then stored so too.
    [[nodiscard]] bool topFirst() const { return topFirst_; }
    // Copies the bottom left `size` pixels of the frame's colour to the window, and binds the
    // window.
    void CopyToWindow(glm::ivec2 size);

private:
    SoftwareWindowTarget() = default;

    bool topFirst_ = false;
    bool broken_ = false;
    bool bgra_ = false;
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace tp
