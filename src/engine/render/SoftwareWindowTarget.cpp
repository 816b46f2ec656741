/*
 * Gives a window's frame an offscreen framebuffer when the GL renderer string names llvmpipe, and
 * blits its colour to the window afterwards. ForCurrentContext decides once whether there is a
 * target and whether its rows can be stored top first. Bind makes the framebuffer on first use and
 * renews its attachments when size or channel order changes; CopyToWindow then ends the frame. A
 * refused framebuffer sets broken_, which makes later Bind calls return false.
 */
#include "engine/render/SoftwareWindowTarget.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GLES3/gl31.h>
#endif

#include <cstring>

#include "engine/render/GlAttachments.h"

namespace tp {

namespace {

// Whether the context can store a framebuffer object's rows top first, as a window's are
// (MESA_framebuffer_flip_y, through the parameter call of ES 3.1).
bool CanStoreTopFirst() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    GLint major = 0, minor = 0, count = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // ES 3.1 gives 31 and passes, 3.0 gives 30 and stops here: glFramebufferParameteri is core
    // only from 3.1.
    if (major * 10 + minor < 31) return false;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (name &&
            std::strcmp(reinterpret_cast<const char*>(name), "GL_MESA_framebuffer_flip_y") == 0)
            return true;
    }
    return false;
#endif
}

}  // namespace

void StoreRowsTopFirst(bool topFirst) {
#ifndef __EMSCRIPTEN__
    constexpr GLenum kFlipY = 0x8BBB;  // GL_FRAMEBUFFER_FLIP_Y_MESA
    glFramebufferParameteri(GL_FRAMEBUFFER, kFlipY, topFirst ? 1 : 0);
#else
    (void)topFirst;
#endif
}

std::unique_ptr<SoftwareWindowTarget> SoftwareWindowTarget::ForCurrentContext() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The name is looked for anywhere in the string, since Mesa adds details such as the LLVM
    // version after it.
    if (!renderer || !std::strstr(renderer, "llvmpipe")) return nullptr;
    std::unique_ptr<SoftwareWindowTarget> target(new SoftwareWindowTarget());
    target->topFirst_ = CanStoreTopFirst();
    return target;
}

SoftwareWindowTarget::~SoftwareWindowTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool SoftwareWindowTarget::Bind(glm::ivec2 size, bool bgra) {
    if (broken_) return false;
    const bool made = !framebuffer_;
    if (made) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The row order is state of the framebuffer object, so setting it once at creation holds
    // through later resizes.
    if (made && topFirst_) StoreRowsTopFirst(true);
    // size_ and bgra_ are updated only after the completeness check, so a frame like the last one
    // skips this block.
    if (size_ != size || bgra_ != bgra) {
        AttachColor(color_, bgra, size.x, size.y);
        AttachDepth(depth_, GL_DEPTH_COMPONENT24, size.x, size.y);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glGetError();  // a format the driver refuses means drawing on the window itself
            broken_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        size_ = size;
        bgra_ = bgra;
    }
    return true;
}

void SoftwareWindowTarget::CopyToWindow(glm::ivec2 size) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tp
