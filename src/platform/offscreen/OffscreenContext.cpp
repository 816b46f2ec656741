/*
 * Renders OpenGL ES 3 into a framebuffer without any window and reads the result back as an image.
 * Create gets the process-wide EGL display, makes a context current on the calling thread and
 * builds the framebuffer, leaving it bound for drawing. Read first resolves a multisampled picture
 * into a second framebuffer, then copies the pixels out and binds the drawing target again. The GL
 * calls act on whichever context is current, so Bind and Read need this one current on the calling
 * thread.
 */
#include "platform/offscreen/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tp {

namespace {

// One display for the process. It is never terminated: the driver keeps its state for the
// life of the process anyway, and tearing it down only to exit gains nothing.
EGLDisplay SurfacelessDisplay(std::string& error) {
    // The lock keeps threads that create contexts at the same time from initialising the display
    // twice or racing on the stored result.
    static std::mutex mutex;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    std::lock_guard<std::mutex> lock(mutex);
    if (display != EGL_NO_DISPLAY) return display;
    // A failure is remembered too: later calls get the same message without trying again.
    if (!failure.empty()) {
        error = failure;
        return EGL_NO_DISPLAY;
    }
    // Asked without a display, EGL lists its client extensions, or returns null if it does not
    // support that query. The entry point belongs to an extension, so it is looked up at run time.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless") ||
        !getPlatformDisplay) {
        failure = "EGL has no surfaceless platform (Mesa's EGL driver is needed)";
    } else {
        EGLDisplay d =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor))
            failure = "cannot initialise the surfaceless EGL display";
        else
            display = d;
    }
    error = failure;
    return display;
}

}  // namespace

// When Init fails part-way, the half-built object is destroyed here, and its destructor releases
// what had been made by then.
std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, int samples,
                                                           std::string& error) {
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    if (!ctx->Init(width, height, samples, error)) return nullptr;
    return ctx;
}

bool OffscreenContext::Init(int width, int height, int samples, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "empty framebuffer";
        return false;
    }
    EGLDisplay display = SurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) return false;
    // Stored ahead of the context, because the destructor needs both to destroy it.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL cannot bind OpenGL ES";
        return false;
    }
    // Nothing is drawn to an EGL surface, but a configuration must name some surface type.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "EGL offers no OpenGL ES 3 configuration";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "cannot create an OpenGL ES 3 context";
        return false;
    }
    // Recorded before anything else can fail, since the destructor does nothing while context_ is
    // null.
    context_ = context;
    // Works without surfaces only where the driver supports surfaceless contexts; otherwise the
    // call fails and Create reports it.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "cannot make the context current without a surface";
        return false;
    }

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request is capped at the driver's limit, and anything below two samples becomes 0, meaning
    // no multisampling. Asking for 8 where the limit is 4 gives 4; asking for 1 gives 0.
    samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (samples_ < 2) samples_ = 0;
    width_ = width;
    height_ = height;

    // The three names serve colour, depth and the resolved colour, in that order. A name that goes
    // unused gets no storage.
    glGenRenderbuffers(3, renderbuffers_);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    // A single-sampled target is stored blue first where the driver can, as a window is: Mesa's
    // software renderer has its fast paths for flat quads in that order only.
    const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (samples_ == 0 && glExtensions &&
        std::strstr(glExtensions, "GL_EXT_texture_format_BGRA8888")) {
        constexpr GLenum kBgra = 0x80E1;  // GL_BGRA_EXT
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, kBgra, width, height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and this texture has level 0 only.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_,
                               0);
    } else {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        // With samples_ at 0 this allocates ordinary single-sampled storage, so one call covers
        // both cases.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffers_[0]);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    // Depth uses the same sample count as colour; attachments with differing counts would leave
    // the framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    // glReadPixels cannot read a multisampled framebuffer, so Read needs a single-sampled one to
    // resolve into. It takes colour only and has no depth buffer.
    if (samples_ > 0) {
        glGenFramebuffers(1, &resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[2]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffers_[2]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the resolve framebuffer is incomplete";
            return false;
        }
    }
    // Setup may have left the resolve framebuffer bound, so the drawing target is bound again
    // before the caller draws.
    Bind();
    // GL errors stay recorded until asked for, so this one check catches a failure, such as
    // running out of memory, in the calls above.
    if (glGetError() != GL_NO_ERROR) {
        error = "setting up the offscreen framebuffer failed";
        return false;
    }
    return true;
}

OffscreenContext::~OffscreenContext() {
    if (!context_) return;
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // Names are deleted only while this context is current, as otherwise the calls would hit
    // another context's objects or none. In that case destroying the context frees them, since it
    // shares with no other.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (drawFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
        if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
        // Needs no test, as GL ignores zero names.
        glDeleteRenderbuffers(3, renderbuffers_);
        if (colorTexture_) glDeleteTextures(1, &colorTexture_);
        // A context that is still current is only marked for destruction, so it is released first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglReleaseThread();
}

void OffscreenContext::Bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
}

PixelImage OffscreenContext::Read() {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        // The blit averages the samples into one pixel. Resolving requires source and target
        // rectangles of the same size.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    }
    PixelImage image;
    image.width = width_;
    image.height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    // Rows must be packed tightly to match the buffer. With an alignment of 8 left set by other
    // code, a row of 3 pixels would take 16 bytes instead of 12 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The bytes are requested as RGBA whatever the storage, so callers see the same order for the
    // BGRA texture.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    // GL returns the bottom row first, while the image starts at the top: with a height of 3, row
    // 0 is copied from row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    // Drawing can go on after a read, because the framebuffer and viewport are set back.
    Bind();
    return image;
}

}  // namespace tp
