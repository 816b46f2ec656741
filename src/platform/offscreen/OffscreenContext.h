#pragma once

#include <memory>
#include <string>

#include "engine/render/PixelImage.h"

namespace tp {

// An OpenGL ES 3 context with no window and no display server: EGL on Mesa's surfaceless
// platform, drawing into a framebuffer object. Runs on servers and in CI. The context is
// current on the creating thread while the object lives; its framebuffer is bound.
class OffscreenContext {
public:
    // `samples` > 1 asks for that much multisampling (clamped to what the driver offers).
    static std::unique_ptr<OffscreenContext> Create(int width, int height, int samples,
                                                    std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] int samples() const { return samples_; }
    // Binds the framebuffer that draws land in (again, after something else was bound).
    void Bind();
    // What has been drawn, resolved, rows from the top.
    [[nodiscard]] PixelImage Read();

private:
    OffscreenContext() = default;
    bool Init(int width, int height, int samples, std::string& error);

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned drawFramebuffer_ = 0;
    unsigned resolveFramebuffer_ = 0;
    unsigned renderbuffers_[3] = {0, 0, 0};  // colour, depth, resolved colour
    unsigned colorTexture_ = 0;              // the colour instead, when stored blue first
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
};

}  // namespace tp
