#pragma once

namespace tp {

// GL_BGRA_EXT (EXT_texture_format_BGRA8888, EXT_read_format_bgra).
inline constexpr unsigned kGlBgra = 0x80E1;

// Colour storage for the bound framebuffer, in the target's channel order: under a software
// renderer a copy between buffers of one order is a plain memory copy, between orders one per
// pixel. Makes the texture when `texture` is 0.
void AttachColor(unsigned& texture, bool bgra, int width, int height);

// Depth (and stencil, when the format has one) storage for the bound framebuffer; returns the
// buffer bits a copy of it takes. Makes the renderbuffer when `renderbuffer` is 0.
unsigned AttachDepth(unsigned& renderbuffer, unsigned format, int width, int height);

}  // namespace tp
