#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GpuBackend.h"

namespace tp {

class SoftwareWindowTarget;

// The OpenGL ES 3.0 backend (WebGL2 runs the same calls). Needs a current ES 3 context on
// the calling thread for its whole life; draws into whatever framebuffer is bound.
class GlBackend : public GpuBackend {
public:
    // Which ways of drawing it takes: those the context's renderer is fastest with (a window
    // under the software renderer is drawn through a framebuffer of its own), or always the
    // GPU's, to compare the two on one machine. Both show the same pixels.
    enum class Paths { ForRenderer, Gpu };
    // Compiles the programs; null with `error` set when the context cannot run them.
    static std::unique_ptr<GlBackend> Create(std::string& error, Paths paths = Paths::ForRenderer);
    ~GlBackend() override;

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

    // Waits until the GPU has finished every draw so far (for timing).
    void Finish();
    // The first GL error since the last call, as text; empty when there was none.
    [[nodiscard]] std::string TakeError();
    // Whether a scene asked for alike frame after frame is kept and copied (the default) or
    // drawn every time (to compare).
    void KeepScenes(bool keep);
    // Frames whose scene was copied from the one kept rather than drawn (for the figures).
    [[nodiscard]] std::uint64_t sceneCopies() const { return sceneCopies_; }
    // Whether it takes the software renderer's paths (Paths::ForRenderer on that renderer).
    [[nodiscard]] bool softwarePaths() const { return softwareWindow_ != nullptr; }
    // The context's renderer and version strings.
    [[nodiscard]] std::string description() const { return ContextDescription(); }
    // The same of the current context, before any backend is made (no shader is compiled).
    [[nodiscard]] static std::string ContextDescription();

private:
    GlBackend() = default;
    bool Init(std::string& error, Paths paths);

    struct Program {
        unsigned id = 0;
        int viewProjection = -1;
        int light = -1;
        int camera = -1;
        int right = -1;
        int up = -1;
        int top = -1;
        int bottom = -1;
        int screen = -1;
        int atlas = -1;
        std::uint64_t frameSet = 0;  // frame whose uniforms it holds
    };
    struct VertexArray {
        GpuProgram program;
        GpuBuffer vertices;
        GpuBuffer indices;
        GpuBuffer instances;
        unsigned id;
    };

    unsigned VertexArrayFor(const DrawCall& draw);
    void UseProgram(GpuProgram program);
    void ClearIfPending();
    bool MakeBackground();
    bool CopyBackground();
    unsigned TargetDepthFormat() const;
    void DrawGradient();
    bool BindUiTarget();

    // The scene cache: while the passes before the particles are asked for exactly as last
    // frame (same draws, same buffer contents, same frame parameters), their colour and depth
    // are copied from a framebuffer that kept them instead of being drawn again.
    struct SceneDraw {
        DrawCall draw;
        std::uint64_t vertices = 0;  // buffer versions at the draw
        std::uint64_t indices = 0;
        std::uint64_t instances = 0;
        [[nodiscard]] bool operator==(const SceneDraw& o) const;
    };
    static bool InScene(const DrawCall& draw);
    SceneDraw Recorded(const DrawCall& draw) const;
    void Execute(const DrawCall& draw);
    void FlushDeferred();
    void CloseScene();
    // Keeps the first error still queued, before a call whose failure is read and cleared.
    void KeepPendingError();
    bool StoreScene();
    bool RestoreScene();
    void DropSceneCache();
    [[nodiscard]] std::uint64_t VersionOf(GpuBuffer buffer) const;

    std::array<Program, kGpuProgramCount> programs_{};
    struct BufferInfo {
        BufferKind kind;
        std::uint64_t version;  // from nextVersion_ at its last change
    };
    std::unordered_map<GpuBuffer, BufferInfo> buffers_;
    std::uint64_t nextVersion_ = 1;
    std::vector<VertexArray> vertexArrays_;
    unsigned emptyVertexArray_ = 0;
    unsigned target_ = 0;  // the framebuffer bound when the frame began
    bool targetMultisampled_ = false;
    bool targetBgra_ = false;  // the target's colour is stored blue first
    // The HUD's framebuffer: the target's colour buffer without its depth buffer.
    unsigned uiFramebuffer_ = 0;
    bool uiBound_ = false;    // bound for this frame's HUD draws
    bool uiRefused_ = false;  // not to be had this frame: the HUD draws on the target
    // Only under the software renderer: a window's frame drawn into a framebuffer of our own.
    std::unique_ptr<SoftwareWindowTarget> softwareWindow_;
    bool forWindow_ = false;  // this frame's
    // The software window's rows are stored top first, where the driver lets us: every buffer
    // copied to or from it then is too, or the copy turns the image over pixel by pixel.
    bool topFirst_ = false;  // this frame's target is stored top first
    bool uiTopFirst_ = false;
    bool colorClearPending_ = false;
    bool depthClearPending_ = false;
    // The background as last drawn, copied into each frame, with a cleared depth buffer of the
    // target's format copied along: under a software renderer a copy costs a fraction of a
    // clear. depthCopy_ is the mask of what the depth copy covers (0: the depth is cleared).
    unsigned backgroundFramebuffer_ = 0;
    unsigned backgroundColor_ = 0;  // a texture in the target's channel order
    bool backgroundBgra_ = false;
    bool backgroundTopFirst_ = false;
    unsigned backgroundDepth_ = 0;
    unsigned depthCopy_ = 0;
    bool depthCopyChecked_ = false;
    glm::ivec2 backgroundSize_{0};
    glm::vec4 backgroundTop_{-1.0f};
    glm::vec4 backgroundBottom_{-1.0f};
    unsigned sceneFramebuffer_ = 0;
    unsigned sceneColor_ = 0;  // a texture in the target's channel order
    bool sceneBgra_ = false;
    bool sceneTopFirst_ = false;
    unsigned sceneDepth_ = 0;
    unsigned sceneCopyMask_ = 0;  // what a copy of the kept scene covers
    glm::ivec2 sceneSize_{0};
    bool sceneKept_ = false;    // the framebuffer holds the scene of keptDraws_/keptFrame_
    bool sceneBroken_ = false;  // the driver refused a copy: the scene is always drawn
    bool keepScenes_ = true;
    bool sceneOpen_ = false;             // this frame's draws are still in the scene's passes
    bool deferring_ = false;             // scene draws are compared with keptDraws_, not drawn yet
    std::vector<SceneDraw> sceneDraws_;  // this frame's
    std::vector<SceneDraw> lastDraws_;   // the last frame's, when drawn
    std::vector<SceneDraw> keptDraws_;   // what the kept scene was drawn from
    FrameParams lastFrame_;
    FrameParams keptFrame_;
    unsigned lastTarget_ = 0;
    unsigned keptTarget_ = 0;
    int repeats_ = 0;  // frames in a row whose scene was asked for as in the one before
    std::uint64_t sceneCopies_ = 0;

    FrameParams frame_;
    std::uint64_t frameNumber_ = 0;
    std::string error_;
};

}  // namespace tp
