#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/render/GpuBackend.h"

namespace tp {

// A backend that draws nothing and remembers what it was asked: the buffers with their
// contents, every upload, and the draws of the last frame. Requests a GPU would reject or
// misdraw (unknown buffers, ranges past the end, indices past the vertices) are kept as
// errors rather than stopping the program. Once its buffers are made and sized, recording a
// frame allocates nothing: a buffer keeps its storage when it is made smaller.
class NullBackend : public GpuBackend {
public:
    struct Buffer {
        BufferKind kind = BufferKind::Vertex;
        std::vector<std::uint8_t> data;
        std::size_t uploadedBytes = 0;  // since the last ResetUploads
    };

    NullBackend() { draws_.reserve(kDrawsReserved); }
    struct Texture {
        int width = 0;
        int height = 0;
    };

    GpuBuffer CreateBuffer(BufferKind kind) override;
    void SetBufferData(GpuBuffer buffer, const void* data, std::size_t bytes) override;
    void UpdateBufferData(GpuBuffer buffer, std::size_t offset, const void* data,
                          std::size_t bytes) override;
    void DestroyBuffer(GpuBuffer buffer) override;
    GpuTexture CreateTexture(int width, int height, const std::uint8_t* pixels) override;
    void DestroyTexture(GpuTexture texture) override;
    void BeginFrame(const FrameParams& frame) override;
    void Draw(const DrawCall& draw) override;
    void EndFrame() override;

    // The draws since the last BeginFrame, in order.
    [[nodiscard]] const std::vector<DrawCall>& draws() const { return draws_; }
    [[nodiscard]] const FrameParams& frame() const { return frame_; }
    [[nodiscard]] int frames() const { return frames_; }
    [[nodiscard]] const Buffer* buffer(GpuBuffer id) const;
    [[nodiscard]] std::size_t bufferCount() const { return buffers_.size(); }
    [[nodiscard]] std::size_t textureCount() const { return textures_.size(); }
    [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

    // Bytes and calls of SetBufferData and UpdateBufferData since the last ResetUploads.
    [[nodiscard]] std::size_t uploadedBytes() const { return uploadedBytes_; }
    [[nodiscard]] int uploads() const { return uploads_; }
    // Bytes uploaded to one buffer since the last ResetUploads.
    [[nodiscard]] std::size_t uploadedBytes(GpuBuffer id) const {
        const Buffer* b = buffer(id);
        return b ? b->uploadedBytes : 0;
    }
    void ResetUploads() {
        uploadedBytes_ = 0;
        uploads_ = 0;
        for (auto& [id, b] : buffers_) b.uploadedBytes = 0;
    }

    // Elements of a buffer read as T (vertices, instances or indices).
    template <class T>
    [[nodiscard]] std::vector<T> Read(GpuBuffer id) const {
        std::vector<T> out;
        if (const Buffer* b = buffer(id)) {
            out.resize(b->data.size() / sizeof(T));
            if (!out.empty()) std::memcpy(out.data(), b->data.data(), out.size() * sizeof(T));
        }
        return out;
    }

private:
    static constexpr std::size_t kDrawsReserved = 256;

    void CheckDraw(const DrawCall& draw);

    std::vector<std::string> errors_;
    std::map<GpuBuffer, Buffer> buffers_;
    std::map<GpuTexture, Texture> textures_;
    std::vector<DrawCall> draws_;
    FrameParams frame_;
    GpuBuffer nextBuffer_ = 1;
    GpuTexture nextTexture_ = 1;
    int frames_ = 0;
    bool inFrame_ = false;
    std::size_t uploadedBytes_ = 0;
    int uploads_ = 0;
};

}  // namespace tp
