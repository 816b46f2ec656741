/*
 * Keeps each buffer as bytes under an id and copies uploads into them, so that a draw can be
 * checked against real contents. An accepted upload adds to the overall and the per-buffer totals;
 * a rejected one only adds an error. BeginFrame clears the recorded draws, Draw checks and
 * appends, and EndFrame closes and counts the frame, leaving its draws readable until the next one
 * begins.
 */
#include "engine/render/NullBackend.h"

#include <cstring>

namespace tp {

namespace {

// Bytes per vertex, used to turn a buffer's size into a vertex count. 0 means the program needs no
// vertex buffer, and CheckDraw then skips the vertex checks.
std::size_t VertexStride(GpuProgram program) {
    switch (program) {
        case GpuProgram::Lit:
            return sizeof(LitVertex);
        case GpuProgram::LitInstanced:
            return sizeof(MeshVertex);
        case GpuProgram::Particle:
            return sizeof(glm::vec2);
        case GpuProgram::UiFlat:
        case GpuProgram::UiShape:
        case GpuProgram::UiGlyph:
            return sizeof(UiVertex);
        case GpuProgram::Background:
            return 0;
    }
    return 0;
}

// 0 marks a program that takes no instances; CheckDraw reports an instanced draw of one.
std::size_t InstanceStride(GpuProgram program) {
    switch (program) {
        case GpuProgram::LitInstanced:
            return sizeof(LitInstance);
        case GpuProgram::Particle:
            return sizeof(ParticleInstance);
        default:
            return 0;
    }
}

}  // namespace

GpuBuffer NullBackend::CreateBuffer(BufferKind kind) {
    // Ids start at 1, leaving 0 to mean "no buffer" in a draw. They are not reused, so an id kept
    // after DestroyBuffer is reported as unknown.
    const GpuBuffer id = nextBuffer_++;
    buffers_[id].kind = kind;
    return id;
}

void NullBackend::SetBufferData(GpuBuffer id, const void* data, std::size_t bytes) {
    auto it = buffers_.find(id);
    if (it == buffers_.end()) {
        errors_.push_back("SetBufferData on unknown buffer " + std::to_string(id));
        return;
    }
    // Null data leaves the buffer zeroed at its new size, and its bytes still count as uploaded.
    it->second.data.assign(bytes, 0);
    if (data && bytes > 0) std::memcpy(it->second.data.data(), data, bytes);
    uploadedBytes_ += bytes;
    it->second.uploadedBytes += bytes;
    ++uploads_;
}

void NullBackend::UpdateBufferData(GpuBuffer id, std::size_t offset, const void* data,
                                   std::size_t bytes) {
    auto it = buffers_.find(id);
    if (it == buffers_.end()) {
        errors_.push_back("UpdateBufferData on unknown buffer " + std::to_string(id));
        return;
    }
    // An update never enlarges a buffer: 8 bytes at offset 96 of a 100-byte buffer end at 104, so
    // nothing is copied or counted.
    if (offset + bytes > it->second.data.size()) {
        errors_.push_back("UpdateBufferData past the end of buffer " + std::to_string(id));
        return;
    }
    if (bytes > 0) std::memcpy(it->second.data.data() + offset, data, bytes);
    uploadedBytes_ += bytes;
    it->second.uploadedBytes += bytes;
    ++uploads_;
}

void NullBackend::DestroyBuffer(GpuBuffer id) {
    if (buffers_.erase(id) == 0)
        errors_.push_back("DestroyBuffer of unknown buffer " + std::to_string(id));
}

GpuTexture NullBackend::CreateTexture(int width, int height, const std::uint8_t*) {
    const GpuTexture id = nextTexture_++;
    // Only the size is kept; the pixels are ignored.
    textures_[id] = {width, height};
    return id;
}

void NullBackend::DestroyTexture(GpuTexture id) {
    if (textures_.erase(id) == 0)
        errors_.push_back("DestroyTexture of unknown texture " + std::to_string(id));
}

void NullBackend::BeginFrame(const FrameParams& frame) {
    if (inFrame_) errors_.push_back("BeginFrame inside a frame");
    inFrame_ = true;
    frame_ = frame;
    draws_.clear();
}

// A faulty draw is recorded too. It is checked at once, against the buffers as they are now,
// because later uploads may change them.
void NullBackend::Draw(const DrawCall& draw) {
    if (!inFrame_) errors_.push_back("Draw outside a frame");
    CheckDraw(draw);
    draws_.push_back(draw);
}

void NullBackend::CheckDraw(const DrawCall& draw) {
    auto known = [&](GpuBuffer id, BufferKind kind, const char* what) -> const Buffer* {
        // 0 is not an error in itself; whether the buffer was needed is decided below, by program.
        // A buffer of the wrong kind is still returned so that its ranges get checked too.
        if (id == 0) return nullptr;
        const Buffer* b = buffer(id);
        if (!b)
            errors_.push_back(std::string("draw from unknown ") + what + " buffer");
        else if (b->kind != kind)
            errors_.push_back(std::string("draw with a wrong kind of ") + what + " buffer");
        return b;
    };
    const Buffer* vertices = known(draw.vertices, BufferKind::Vertex, "vertex");
    const Buffer* indices = known(draw.indices, BufferKind::Index, "index");
    const Buffer* instances = known(draw.instances, BufferKind::Vertex, "instance");
    if (draw.texture != 0 && !textures_.count(draw.texture))
        errors_.push_back("draw with an unknown texture");

    const std::size_t stride = VertexStride(draw.program);
    if (stride > 0 && !vertices) errors_.push_back("draw without vertices");
    if (indices) {
        const std::size_t available = indices->data.size() / sizeof(std::uint32_t);
        // A 300-byte buffer holds 75 indices, so first 60 with count 18 ends at 78 and is
        // reported. The indices are read only when the range fits.
        if (std::size_t(draw.first) + draw.count > available) {
            errors_.push_back("indices past the end of the index buffer");
        } else if (vertices && stride > 0) {
            const std::size_t vertexCount = vertices->data.size() / stride;
            const auto* idx = reinterpret_cast<const std::uint32_t*>(indices->data.data());
            for (std::size_t i = draw.first; i < std::size_t(draw.first) + draw.count; ++i) {
                if (idx[i] >= vertexCount) {
                    errors_.push_back("index " + std::to_string(idx[i]) + " past the vertices");
                    // One error per draw is enough; a bad offset could otherwise add one for each
                    // index.
                    break;
                }
            }
        }
    }
    // An instance count of 0 is a plain draw, so its instance data is not measured.
    if (draw.instanceCount > 0) {
        const std::size_t istride = InstanceStride(draw.program);
        if (istride == 0)
            errors_.push_back("instanced draw of a program without instances");
        else if (!instances || instances->data.size() < std::size_t(draw.instanceCount) * istride)
            errors_.push_back("instances past the end of the instance buffer");
    }
}

void NullBackend::EndFrame() {
    if (!inFrame_) errors_.push_back("EndFrame without BeginFrame");
    inFrame_ = false;
    ++frames_;
}

// The map does not move its elements, so the pointer stays valid until that buffer is destroyed.
const NullBackend::Buffer* NullBackend::buffer(GpuBuffer id) const {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

}  // namespace tp
