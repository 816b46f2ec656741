#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/GpuTypes.h"

namespace tp {

// What the renderer needs of a GPU: buffers, one kind of texture, and draws of the fixed
// programs. The OpenGL ES 3.0 backend draws; the null backend records, so the renderer's
// requests can be checked without a GPU. Buffers and textures must be destroyed before the
// backend is.
class GpuBackend {
public:
    GpuBackend() = default;
    GpuBackend(const GpuBackend&) = delete;
    GpuBackend& operator=(const GpuBackend&) = delete;
    virtual ~GpuBackend() = default;

    [[nodiscard]] virtual GpuBuffer CreateBuffer(BufferKind kind) = 0;
    // Replaces the contents and size of a buffer (bytes may be 0).
    virtual void SetBufferData(GpuBuffer buffer, const void* data, std::size_t bytes) = 0;
    // Overwrites bytes [offset, offset + bytes) of a buffer, which must lie within its size.
    virtual void UpdateBufferData(GpuBuffer buffer, std::size_t offset, const void* data,
                                  std::size_t bytes) = 0;
    virtual void DestroyBuffer(GpuBuffer buffer) = 0;

    // A single-channel 8-bit texture, tightly packed rows, the first row at v = 0, filtered
    // linearly (the font atlas).
    [[nodiscard]] virtual GpuTexture CreateTexture(int width, int height,
                                                   const std::uint8_t* pixels) = 0;
    virtual void DestroyTexture(GpuTexture texture) = 0;

    // Starts a frame: clears colour and depth of the bound target (not for a warm-up).
    virtual void BeginFrame(const FrameParams& frame) = 0;
    virtual void Draw(const DrawCall& draw) = 0;
    virtual void EndFrame() = 0;
};

}  // namespace tp
