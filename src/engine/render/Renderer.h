#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/render/GpuBackend.h"
#include "engine/render/MeshBatch.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/Material.h"

namespace tp {

class Engine;
class Transform;
class SdfFont;
class UiDrawList;

// Draws an engine's scene through its main camera, then a UI draw list on top, with one
// GpuBackend. What it draws: every enabled MeshRenderer and MeshOutput on an object active in
// the hierarchy, and the live particles of every such ParticleSystem.
//
// Draw calls stay few whatever the scene holds: a mesh shown by several renderers (balls,
// markers, portals) is kept once on the GPU and drawn instanced, one draw per mesh; meshes
// shown once (roads, decorations) are merged into one batch, trails into another; particles
// take one draw per blend mode, the UI one per font. Buffers are uploaded only when what they
// hold changed: a trail when its generator rebuilt it, a batch slot when its object moved.
//
// Passes: background gradient; opaque; translucent (material alpha below 1, back to front,
// no depth writes); particles (alpha blended back to front, then additive); UI.
class Renderer {
public:
    // The colour of the target where nothing was drawn, and so of a frame whose draws failed.
    static constexpr glm::vec4 kClearColor{0.0f, 0.0f, 0.0f, 1.0f};

    explicit Renderer(GpuBackend& gpu);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The background gradient at the top and the bottom of the screen, RGBA 0..1.
    void SetBackground(glm::vec4 top, glm::vec4 bottom);
    // World direction toward the one light; normalised here.
    void SetLightDirection(glm::vec3 towardLight);

    // Draws into the bound target, width × height pixels. The main camera's screen size should
    // be the same, so that what it projects and what shows agree. Without a main camera only
    // the background and the UI are drawn.
    void Render(Engine& engine, int width, int height, const UiDrawList* ui = nullptr);

    // Before the first frame, into the bound target, so that what the first frame would do
    // once runs earlier, while the scene is still being built. Nothing shows: the next frame
    // covers the whole target.
    //
    // WarmUp draws a frame of every kind of draw Render makes but the background (each program
    // with each blend and depth state it is drawn with) of triangles with no area: a driver
    // that compiles its code per state (Mesa's llvmpipe) does it now. Nothing is kept but the
    // driver's code. PrepareBackground draws the background of a frame this size in the
    // colours set now, which the frames then copy.
    void WarmUp(int width, int height);
    void PrepareBackground(int width, int height);

    [[nodiscard]] const RenderStats& stats() const { return stats_; }

    // Sets aside, here and on the GPU, what drawing the scene can need, its inactive objects
    // (pooled balls, trails, effects) included: slots and room for every mesh shown once, for
    // every trail as long as its generator can make it, a GPU copy of every mesh shown by several
    // renderers with room for all of them, every particle system full, `uiQuads` quads of UI,
    // and the atlases of `fonts`, kept from now on. A match of that scene then draws without
    // allocating. Call it when the scene was built (a level set up); what was reserved before is
    // kept, not given back.
    void Reserve(Engine& engine, std::size_t uiQuads, const std::vector<const SdfFont*>& fonts);

private:
    // A GPU buffer rewritten whole when its contents change.
    class StreamBuffer {
    public:
        StreamBuffer(GpuBackend& gpu, BufferKind kind);
        ~StreamBuffer();
        StreamBuffer(const StreamBuffer&) = delete;
        StreamBuffer& operator=(const StreamBuffer&) = delete;
        void Upload(const void* data, std::size_t bytes);
        // Room for `bytes` from now on; true when the GPU buffer was made anew for it (and so
        // holds nothing until the next upload).
        bool Reserve(std::size_t bytes);
        [[nodiscard]] GpuBuffer id() const { return id_; }

    private:
        GpuBackend& gpu_;
        GpuBuffer id_;
        std::size_t capacity_ = 0;
        std::vector<std::uint8_t> last_;
    };

    struct MeshItem {
        const std::shared_ptr<Mesh>* mesh;
        glm::mat4 world;
        const Material* material;
        std::uint64_t objectId;
        std::uint32_t order;  // scene walk order
    };
    struct InstancedMesh {
        InstancedMesh(GpuBackend& gpu);
        std::weak_ptr<Mesh> mesh;
        const Mesh* raw = nullptr;
        std::uint64_t version = 0;
        bool uploaded = false;
        std::uint32_t indexCount = 0;
        std::uint64_t triangles = 0;
        std::unique_ptr<StreamBuffer> vertices;
        std::unique_ptr<StreamBuffer> indices;
        std::unique_ptr<StreamBuffer> opaqueInstances;
        std::unique_ptr<StreamBuffer> translucentInstances;
        std::vector<LitInstance> opaque;
        std::vector<LitInstance> translucent;
        std::uint64_t lastUsedFrame = 0;
    };
    struct FontTexture {
        std::uint64_t fontId = 0;
        GpuTexture texture = 0;
        std::uint64_t lastUsedFrame = 0;
        bool kept = false;  // named by the last Reserve: not let go when unused
    };

    void Collect(Engine& engine);
    void BuildMeshes(glm::vec3 cameraPosition, glm::vec3 cameraForward);
    InstancedMesh& Instanced(const std::shared_ptr<Mesh>& mesh);
    void BuildParticles(glm::vec3 cameraPosition, glm::vec3 cameraForward);
    GpuTexture FontAtlas(const SdfFont& font);
    void Submit(const DrawCall& draw);
    [[nodiscard]] FrameParams ParamsFor(int width, int height) const;
    [[nodiscard]] static DrawCall BackgroundDraw();

    GpuBackend& gpu_;
    glm::vec4 backgroundTop_{0.18f, 0.29f, 0.42f, 1.0f};
    glm::vec4 backgroundBottom_{0.09f, 0.15f, 0.22f, 1.0f};
    glm::vec3 lightDirection_;
    RenderStats stats_;
    std::uint64_t frame_ = 0;

    MeshBatch opaqueBatch_;
    MeshBatch trailBatch_;
    MeshBatch translucentBatch_;
    std::vector<std::unique_ptr<InstancedMesh>> instanced_;
    // GPU copies made ahead for meshes not shown yet, or let go after a while unused; a mesh
    // shown again takes its copy back.
    std::vector<std::unique_ptr<InstancedMesh>> spare_;
    std::vector<MeshVertex> meshVertices_;  // a mesh on its way to the GPU
    std::vector<MeshItem> meshItems_;
    std::vector<Transform*> walk_;               // scene walk stack, kept to spare allocations
    std::vector<std::uint32_t> instancedOrder_;  // draw order of instanced_ this frame

    struct ParticleDraw {
        glm::vec3 position;
        float size;
        glm::vec4 color;
        float depth;
    };
    std::vector<ParticleDraw> alphaParticles_;
    std::vector<ParticleInstance> alphaInstances_;
    std::vector<ParticleInstance> additiveInstances_;
    StreamBuffer particleQuad_;
    StreamBuffer particleQuadIndices_;
    StreamBuffer alphaParticleBuffer_;
    StreamBuffer additiveParticleBuffer_;

    StreamBuffer uiVertices_;
    StreamBuffer uiIndices_;
    std::vector<FontTexture> fontTextures_;
};

}  // namespace tp
