/*
 * Gives the currently bound framebuffer its colour and depth storage. Calling either function
 * again with the same name reallocates that object's storage, which is how a resize works.
 */
#include "engine/render/GlAttachments.h"

#include <GLES3/gl3.h>

namespace tp {

void AttachColor(unsigned& texture, bool bgra, int width, int height) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer allocates without uploading. BGRA is named as both internal and pixel
    // format, as its extension requires.
    glTexImage2D(GL_TEXTURE_2D, 0, bgra ? kGlBgra : GL_RGBA8, width, height, 0,
                 bgra ? kGlBgra : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

unsigned AttachDepth(unsigned& renderbuffer, unsigned format, int width, int height) {
    if (!renderbuffer) glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    const bool stencil = format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
    // A packed format must serve depth and stencil through one attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, renderbuffer);
    return GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0u);
}

}  // namespace tp
