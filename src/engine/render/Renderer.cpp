/*
 * Turns the scene and an optional UI list into one frame of draw calls on a GpuBackend. Render
 * drives it: Collect walks the transforms and gathers meshes, trails and particles, BuildMeshes
 * merges or instances the meshes, BuildParticles sorts and packs the quads, and Submit issues and
 * counts the draws. Those stages share member vectors and stream buffers that live on between
 * frames, so that a steady scene reuses its storage and skips repeated uploads. Reserve sizes that
 * storage ahead of time, while WarmUp and PrepareBackground run small frames of their own outside
 * the statistics.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/camera/Camera.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SdfFont.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Engine.h"
#include "engine/spline/MeshOutput.h"
#include "engine/spline/VolumeMesh.h"

namespace tp {

namespace {

// GPU copies of meshes and fonts not drawn for this many frames are let go.
constexpr std::uint64_t kEvictAfterFrames = 300;

// Decides between the opaque and the blended path, both when drawing and when Reserve estimates
// sizes. An alpha of 0.99 already counts as translucent, 1.0 does not.
bool Translucent(const Material& m) {
    return m.color.a < 1.0f;
}

// Looks at the rotation and scale part alone and ignores the translation. Callers drop such
// objects before MakeInstance, because a zero matrix has no inverse to build normals from.
bool ZeroScale(const glm::mat4& world) {
    return glm::mat3(world) == glm::mat3(0.0f);
}

// Keeps the top three rows of the matrix, so `world` must be affine with a last row of 0, 0, 0, 1.
// The translation lands in the w parts: an object at (5, 2, 0) gives row0.w = 5, row1.w = 2 and
// row2.w = 0, which is where BuildMeshes reads positions back for sorting.
LitInstance MakeInstance(const glm::mat4& world, const Material& material) {
    LitInstance inst;
    // glm is column-major: world[c][r].
    inst.row0 = {world[0][0], world[1][0], world[2][0], world[3][0]};
    inst.row1 = {world[0][1], world[1][1], world[2][1], world[3][1]};
    inst.row2 = {world[0][2], world[1][2], world[2][2], world[3][2]};
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1). The results are not unit length.
    // Unlike the rows above, these are stored as columns.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    inst.normal0 = normal[0];
    inst.normal1 = normal[1];
    inst.normal2 = normal[2];
    inst.color = PackColor(material.color);
    inst.shading = PackShading(material.ambient, material.rim, material.unlit);
    return inst;
}

}  // namespace

// --- StreamBuffer ------------------------------------------------------------------------------

Renderer::StreamBuffer::StreamBuffer(GpuBackend& gpu, BufferKind kind)
    : gpu_(gpu), id_(gpu.CreateBuffer(kind)) {}

// The buffer holds a reference to the backend, which therefore has to outlive it.
Renderer::StreamBuffer::~StreamBuffer() {
    gpu_.DestroyBuffer(id_);
}

// Keeps a CPU copy of the last upload in `last_` and returns early when size and bytes are
// unchanged, so callers can upload each frame without checking for changes themselves. The tests
// for zero bytes keep memcmp and memcpy away from the null pointer an empty vector may give.
void Renderer::StreamBuffer::Upload(const void* data, std::size_t bytes) {
    if (bytes == last_.size() && (bytes == 0 || std::memcmp(last_.data(), data, bytes) == 0))
        return;
    last_.resize(bytes);
    if (bytes > 0) std::memcpy(last_.data(), data, bytes);
    // Grows by half as much again, with a floor of 4096 bytes: 10000 bytes make a capacity of
    // 15000, 100 bytes make 4096. The storage is made without contents here and filled by the
    // update below; it never shrinks.
    if (bytes > capacity_) {
        capacity_ = std::max<std::size_t>(bytes + bytes / 2, 4096);
        gpu_.SetBufferData(id_, nullptr, capacity_);
    }
    if (bytes > 0) gpu_.UpdateBufferData(id_, 0, data, bytes);
}

// Takes exactly the size asked for, without the slack Upload adds. True means the GPU storage was
// replaced and its old contents are gone, so the caller has to upload again.
bool Renderer::StreamBuffer::Reserve(std::size_t bytes) {
    last_.reserve(bytes);
    if (bytes <= capacity_) return false;
    capacity_ = bytes;
    gpu_.SetBufferData(id_, nullptr, capacity_);
    // Forgets the old copy, since the new storage holds none of it. Otherwise an Upload of the
    // same bytes would look unchanged and be skipped. Clearing keeps the memory reserved above.
    last_.clear();
    return true;
}

// One vertex and index buffer serves two instance buffers, so the same mesh can appear in the
// opaque and the transparent pass of one frame without either list overwriting the other.
Renderer::InstancedMesh::InstancedMesh(GpuBackend& gpu)
    : vertices(std::make_unique<StreamBuffer>(gpu, BufferKind::Vertex)),
      indices(std::make_unique<StreamBuffer>(gpu, BufferKind::Index)),
      opaqueInstances(std::make_unique<StreamBuffer>(gpu, BufferKind::Vertex)),
      translucentInstances(std::make_unique<StreamBuffer>(gpu, BufferKind::Vertex)) {}

// --- Renderer ----------------------------------------------------------------------------------

Renderer::Renderer(GpuBackend& gpu)
    : gpu_(gpu),
      lightDirection_(glm::normalize(glm::vec3(-0.45f, 0.6f, -0.9f))),
      opaqueBatch_(gpu),
      trailBatch_(gpu),
      translucentBatch_(gpu),
      particleQuad_(gpu, BufferKind::Vertex),
      particleQuadIndices_(gpu, BufferKind::Index),
      alphaParticleBuffer_(gpu, BufferKind::Vertex),
      additiveParticleBuffer_(gpu, BufferKind::Vertex),
      uiVertices_(gpu, BufferKind::Vertex),
      uiIndices_(gpu, BufferKind::Index) {
    // A quad of side 1 centred on the origin, split along one diagonal into two triangles.
    // Particle draws share it and differ in their instance buffers, so it is uploaded once.
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    particleQuad_.Upload(corners, sizeof(corners));
    particleQuadIndices_.Upload(quad, sizeof(quad));
}

// Font textures are plain handles and have to be destroyed by hand; the stream buffers release
// theirs in their own destructors.
Renderer::~Renderer() {
    for (const FontTexture& f : fontTextures_) gpu_.DestroyTexture(f.texture);
}

void Renderer::SetBackground(glm::vec4 top, glm::vec4 bottom) {
    backgroundTop_ = top;
    backgroundBottom_ = bottom;
}

// Stores a unit vector: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero vector has no
// direction, so the previous light is kept instead of dividing by zero.
void Renderer::SetLightDirection(glm::vec3 towardLight) {
    const float length = glm::length(towardLight);
    if (length > 0.0f) lightDirection_ = towardLight / length;
}

// Walks the hierarchy depth first with an explicit stack. Mesh items keep pointers to the filter's
// mesh and to the material, so the scene must not change until BuildMeshes has used them. The
// batches opened here take their trails now and their single meshes in BuildMeshes, which also
// closes them.
void Renderer::Collect(Engine& engine) {
    meshItems_.clear();
    alphaParticles_.clear();
    additiveInstances_.clear();
    opaqueBatch_.Begin();
    trailBatch_.Begin();
    translucentBatch_.Begin();
    stats_.particles = 0;

    std::uint32_t order = 0;
    const std::vector<Transform*>& roots =
        engine.RootTransforms();  // no copy: drawing allocates nothing
    std::vector<Transform*>& stack = walk_;
    stack.clear();
    // Pushed in reverse so that the first root is popped first; children are treated the same way
    // below. This makes `order` follow the hierarchy.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& object = t->gameObject();
        // Skipping before the children are pushed leaves out the whole subtree of an inactive or
        // destroyed object.
        if (!object.activeInHierarchy() || object.destroyed()) continue;
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);

        if (const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
            renderer && renderer->visible()) {
            meshItems_.push_back({&renderer->filter()->mesh, t->localToWorldMatrix(),
                                  renderer->material.get(), object.id(), order++});
        }
        if (const MeshOutput* output = object.GetComponent<MeshOutput>();
            output && output->isActiveAndEnabled()) {
            const MaterialRef material = output->material();
            if (material && output->mesh().triangleCount() > 0) {
                const glm::mat4 world = t->localToWorldMatrix();
                MeshBatch& batch = Translucent(*material) ? translucentBatch_ : trailBatch_;
                // Outputs take odd keys and mesh renderers even ones, so an object with both keeps
                // two separate entries even when they share the translucent batch: object 7 uses
                // 15 here and 14 in BuildMeshes.
                batch.Add(object.id() * 2 + 1, output->mesh(), world, *material);
                stats_.meshes++;
            }
        }
        if (const ParticleSystem* ps = object.GetComponent<ParticleSystem>();
            ps && ps->isActiveAndEnabled() && !ps->particles().empty()) {
            // Local particles are moved into world space here, world-space ones are used as they
            // are. The transform affects the position only: `size` is passed on without the
            // object's scale.
            const bool local = !ps->settings.worldSpace;
            const glm::mat4 world = local ? t->localToWorldMatrix() : glm::mat4(1.0f);
            for (const Particle& p : ps->particles()) {
                const float size = ps->SizeOf(p);
                const glm::vec4 color = ps->ColorOf(p);
                if (size <= 0.0f || color.a <= 0.0f) continue;
                const glm::vec3 at =
                    local ? glm::vec3(world * glm::vec4(p.position, 1.0f)) : p.position;
                // Adding light gives the same sum in whatever order, so additive particles are
                // packed at once. Alpha blending depends on order, so those wait with depth 0
                // until BuildParticles knows the camera and can sort them.
                if (ps->settings.additive)
                    additiveInstances_.push_back({at, size, PackColor(color)});
                else
                    alphaParticles_.push_back({at, size, color, 0.0f});
            }
        }
    }
}

// Finds the GPU copy of a mesh among the active entries, then among the spare ones, and makes a
// new one last. The reference stays good while `instanced_` grows, because the vector holds
// pointers to the entries.
Renderer::InstancedMesh& Renderer::Instanced(const std::shared_ptr<Mesh>& mesh) {
    for (auto& entry : instanced_)
        if (entry->raw == mesh.get() && !entry->mesh.expired() && entry->mesh.lock() == mesh)
            return *entry;
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        // The address alone is not enough: a new mesh may be allocated where a dead one was.
        // Locking the weak pointer tells them apart. A revived entry brings its buffers along, so
        // an unchanged mesh needs no new upload.
        if ((*it)->raw != mesh.get() || (*it)->mesh.lock() != mesh) continue;
        instanced_.push_back(std::move(*it));
        spare_.erase(it);
        return *instanced_.back();
    }
    auto entry = std::make_unique<InstancedMesh>(gpu_);
    entry->mesh = mesh;
    entry->raw = mesh.get();
    instanced_.push_back(std::move(entry));
    return *instanced_.back();
}

// Groups the collected items by mesh, sends each group to a batch or to an instanced entry, then
// uploads what the instanced entries need. It relies on Collect having filled `meshItems_` and
// begun the batches in the same frame.
void Renderer::BuildMeshes(glm::vec3 cameraPosition, glm::vec3 cameraForward) {
    // Brings items with the same mesh next to each other. std::less gives a valid order for
    // unrelated pointers, and the unique `order` breaks ties, so instances of one mesh start out
    // in hierarchy order.
    std::sort(meshItems_.begin(), meshItems_.end(), [](const MeshItem& a, const MeshItem& b) {
        const Mesh* ma = a.mesh->get();
        const Mesh* mb = b.mesh->get();
        return ma != mb ? std::less<const Mesh*>()(ma, mb) : a.order < b.order;
    });
    // Entries not shown this frame are cleared too, which is how the upload loop below recognises
    // and skips them.
    for (auto& entry : instanced_) {
        entry->opaque.clear();
        entry->translucent.clear();
    }
    instancedOrder_.clear();
    for (std::size_t i = 0; i < meshItems_.size();) {
        std::size_t end = i + 1;
        while (end < meshItems_.size() && meshItems_[end].mesh->get() == meshItems_[i].mesh->get())
            ++end;
        const std::shared_ptr<Mesh>& mesh = *meshItems_[i].mesh;
        // A mesh already in `instanced_` stays instanced even when shown once. A count that swings
        // between one and two thus does not move it in and out of the batch. Spare entries do not
        // count as known.
        bool known = false;
        for (const auto& entry : instanced_)
            known = known || (entry->raw == mesh.get() && entry->mesh.lock() == mesh);
        if (end - i == 1 && !known) {
            // Shown once: merged with the other single meshes.
            const MeshItem& item = meshItems_[i];
            // The hidden item still counted toward the size of its group, so two renderers of one
            // mesh use instancing even if one of them is scaled to zero.
            if (!ZeroScale(item.world)) {
                MeshBatch& batch = Translucent(*item.material) ? translucentBatch_ : opaqueBatch_;
                batch.Add(item.objectId * 2, *mesh, item.world, *item.material);
                stats_.meshes++;
            }
        } else {
            InstancedMesh& entry = Instanced(mesh);
            entry.lastUsedFrame = frame_;
            for (std::size_t k = i; k < end; ++k) {
                const MeshItem& item = meshItems_[k];
                if (ZeroScale(item.world)) continue;
                (Translucent(*item.material) ? entry.translucent : entry.opaque)
                    .push_back(MakeInstance(item.world, *item.material));
                stats_.meshes++;
            }
            // Translucent instances back to front.
            std::sort(entry.translucent.begin(), entry.translucent.end(),
                      [&](const LitInstance& a, const LitInstance& b) {
                          // Compares distances along the view direction, read from the
                          // translations in w: an instance 10 units ahead is drawn before one 4
                          // units ahead. The order holds inside this mesh's single draw call.
                          const glm::vec3 pa(a.row0.w, a.row1.w, a.row2.w);
                          const glm::vec3 pb(b.row0.w, b.row1.w, b.row2.w);
                          return glm::dot(pa - cameraPosition, cameraForward) >
                                 glm::dot(pb - cameraPosition, cameraForward);
                      });
        }
        i = end;
    }
    // Closes the batches Collect opened. It has to follow the last Add above and come before
    // Render reads their buffers and counts.
    opaqueBatch_.End();
    trailBatch_.End();
    translucentBatch_.End();

    // Let go of meshes that are gone; those long unused keep their GPU copy aside.
    std::erase_if(instanced_, [&](std::unique_ptr<InstancedMesh>& e) {
        // Dropping an entry whose mesh has died also destroys its four GPU buffers.
        if (e->mesh.expired()) return true;
        // An entry last used in frame 100 stays through frame 400 and moves to `spare_` in frame
        // 401. The moved-from pointer left behind is then erased.
        if (frame_ - e->lastUsedFrame <= kEvictAfterFrames) return false;
        spare_.push_back(std::move(e));
        return true;
    });
    // The positions recorded in `instancedOrder_` are indices into `instanced_`, so this loop has
    // to run after the erase above, which shifts them.
    for (std::uint32_t k = 0; k < instanced_.size(); ++k) {
        InstancedMesh& e = *instanced_[k];
        if (e.opaque.empty() && e.translucent.empty()) continue;
        const std::shared_ptr<Mesh> mesh = e.mesh.lock();
        // Geometry is sent again only for a new version or after Reserve replaced a buffer. Code
        // that edits a mesh in place must therefore change `version`, or the old shape stays on
        // screen.
        if (!e.uploaded || e.version != mesh->version) {
            std::vector<MeshVertex>& vertices = meshVertices_;
            vertices.assign(mesh->positions.size(), MeshVertex{});
            // Normals are used only if there is one per position; otherwise the vertices keep the
            // default normal of MeshVertex.
            const bool hasNormals = mesh->normals.size() == mesh->positions.size();
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                vertices[v].position = mesh->positions[v];
                if (hasNormals) vertices[v].normal = mesh->normals[v];
            }
            e.vertices->Upload(vertices.data(), vertices.size() * sizeof(MeshVertex));
            e.indices->Upload(mesh->indices.data(), mesh->indices.size() * sizeof(std::uint32_t));
            e.indexCount = static_cast<std::uint32_t>(mesh->indices.size());
            e.triangles = mesh->triangleCount();
            e.version = mesh->version;
            e.uploaded = true;
        }
        if (!e.opaque.empty())
            e.opaqueInstances->Upload(e.opaque.data(), e.opaque.size() * sizeof(LitInstance));
        if (!e.translucent.empty())
            e.translucentInstances->Upload(e.translucent.data(),
                                           e.translucent.size() * sizeof(LitInstance));
        instancedOrder_.push_back(k);
    }
}

// Sorts alpha particles from far to near along the view direction, then packs them in that order,
// so nearer ones blend over farther ones. With the camera at the origin looking along +z, a
// particle at z = 10 gets depth 10 and precedes one at z = 4.
void Renderer::BuildParticles(glm::vec3 cameraPosition, glm::vec3 cameraForward) {
    for (ParticleDraw& p : alphaParticles_)
        p.depth = glm::dot(p.position - cameraPosition, cameraForward);
    std::sort(alphaParticles_.begin(), alphaParticles_.end(),
              [](const ParticleDraw& a, const ParticleDraw& b) { return a.depth > b.depth; });
    alphaInstances_.clear();
    for (const ParticleDraw& p : alphaParticles_)
        alphaInstances_.push_back({p.position, p.size, PackColor(p.color)});
    alphaParticleBuffer_.Upload(alphaInstances_.data(),
                                alphaInstances_.size() * sizeof(ParticleInstance));
    additiveParticleBuffer_.Upload(additiveInstances_.data(),
                                   additiveInstances_.size() * sizeof(ParticleInstance));
    stats_.particles = static_cast<int>(alphaInstances_.size() + additiveInstances_.size());
}

// Looks the atlas up by font id and creates the texture on a miss. Each call also marks the font
// as used in this frame, which postpones its removal in Render.
GpuTexture Renderer::FontAtlas(const SdfFont& font) {
    for (FontTexture& f : fontTextures_) {
        if (f.fontId == font.id()) {
            f.lastUsedFrame = frame_;
            return f.texture;
        }
    }
    FontTexture f;
    f.fontId = font.id();
    f.texture = gpu_.CreateTexture(font.atlasWidth(), font.atlasHeight(), font.atlas().data());
    f.lastUsedFrame = frame_;
    fontTextures_.push_back(f);
    return f.texture;
}

// Issues one draw per state in a frame flagged `warmUp`, so the backend meets these combinations
// before a real frame needs them. It calls the backend directly and leaves `stats_` and `frame_`
// alone. A new state in Render needs a row in the table here as well.
void Renderer::WarmUp(int width, int height) {
    // Every draw state of Render after the background, in its order: the scene's batches and
    // instances, opaque and translucent, particles blended both ways, then the HUD's three
    // programs (its flat quads of full opacity unblended).
    struct State {
        RenderPass pass;
        GpuProgram program;
        BlendMode blend;
        bool depthTest, depthWrite, cullBackFaces;
    };
    static constexpr State kStates[] = {
        {RenderPass::Opaque, GpuProgram::Lit, BlendMode::Opaque, true, true, true},
        {RenderPass::Opaque, GpuProgram::LitInstanced, BlendMode::Opaque, true, true, true},
        {RenderPass::Transparent, GpuProgram::Lit, BlendMode::Alpha, true, false, true},
        {RenderPass::Transparent, GpuProgram::LitInstanced, BlendMode::Alpha, true, false, true},
        {RenderPass::Particles, GpuProgram::Particle, BlendMode::Alpha, true, false, false},
        {RenderPass::Particles, GpuProgram::Particle, BlendMode::Additive, true, false, false},
        {RenderPass::Ui, GpuProgram::UiFlat, BlendMode::Opaque, false, false, false},
        {RenderPass::Ui, GpuProgram::UiFlat, BlendMode::Alpha, false, false, false},
        {RenderPass::Ui, GpuProgram::UiShape, BlendMode::Alpha, false, false, false},
        {RenderPass::Ui, GpuProgram::UiGlyph, BlendMode::Alpha, false, false, false},
    };
    // All zeros, whatever a program reads from them: three corners on one point (a zero
    // matrix, a zero particle size), so no triangle covers a pixel.
    constexpr std::size_t kLargest =
        std::max({sizeof(LitVertex), sizeof(MeshVertex), sizeof(UiVertex), sizeof(LitInstance),
                  sizeof(ParticleInstance)});
    const std::uint8_t zeros[3 * kLargest] = {};
    const std::uint32_t corners[3] = {0, 0, 0};
    const std::uint8_t texel = 0;
    const GpuBuffer vertices = gpu_.CreateBuffer(BufferKind::Vertex);
    const GpuBuffer instances = gpu_.CreateBuffer(BufferKind::Vertex);
    const GpuBuffer indices = gpu_.CreateBuffer(BufferKind::Index);
    gpu_.SetBufferData(vertices, zeros, sizeof zeros);
    gpu_.SetBufferData(instances, zeros, sizeof zeros);
    gpu_.SetBufferData(indices, corners, sizeof corners);
    // An atlas like a font's: one channel, linear filtering, sides a power of two.
    const GpuTexture atlas = gpu_.CreateTexture(1, 1, &texel);

    FrameParams params = ParamsFor(width, height);
    params.warmUp = true;
    gpu_.BeginFrame(params);
    for (const State& s : kStates) {
        DrawCall d;
        d.pass = s.pass;
        d.program = s.program;
        d.blend = s.blend;
        d.depthTest = s.depthTest;
        d.depthWrite = s.depthWrite;
        d.cullBackFaces = s.cullBackFaces;
        d.vertices = vertices;
        d.indices = indices;
        // These two programs are the ones Render draws with an instance buffer; for the others the
        // handle and the instance count stay 0.
        const bool instanced =
            s.program == GpuProgram::LitInstanced || s.program == GpuProgram::Particle;
        d.instances = instanced ? instances : 0;
        d.instanceCount = instanced ? 1 : 0;
        d.texture = s.program == GpuProgram::UiGlyph ? atlas : 0;
        d.count = 3;
        gpu_.Draw(d);
    }
    gpu_.EndFrame();
    // The temporary resources are released only after EndFrame, since the draws of the frame refer
    // to them.
    gpu_.DestroyTexture(atlas);
    gpu_.DestroyBuffer(indices);
    gpu_.DestroyBuffer(instances);
    gpu_.DestroyBuffer(vertices);
}

// Covers the one draw WarmUp leaves out. The colours are copied into the parameters here, so
// SetBackground has to come first if its colours should be used.
void Renderer::PrepareBackground(int width, int height) {
    FrameParams params = ParamsFor(width, height);
    params.warmUp = true;
    gpu_.BeginFrame(params);
    gpu_.Draw(BackgroundDraw());
    gpu_.EndFrame();
}

// Leaves the camera fields at their defaults. Render fills them in when there is a camera; the two
// warm-up frames do without.
FrameParams Renderer::ParamsFor(int width, int height) const {
    FrameParams params;
    params.width = width;
    params.height = height;
    params.lightDirection = lightDirection_;
    params.backgroundTop = backgroundTop_;
    params.backgroundBottom = backgroundBottom_;
    params.clearColor = kClearColor;
    return params;
}

// Uses three vertices with no buffers set. With depth test and write off it leaves the depth
// buffer untouched, so it has to be submitted first for the scene to cover it.
DrawCall Renderer::BackgroundDraw() {
    DrawCall d;
    d.pass = RenderPass::Background;
    d.program = GpuProgram::Background;
    d.depthTest = d.depthWrite = d.cullBackFaces = false;
    d.count = 3;
    d.triangles = 1;
    return d;
}

// Sizes vectors, batches and GPU buffers for the scene as it stands, so that later frames need not
// grow them. It can be called again after the scene changes: existing entries are found and
// reused, and storage that is already large enough is kept.
void Renderer::Reserve(Engine& engine, std::size_t uiQuads,
                       const std::vector<const SdfFont*>& fonts) {
    struct Shown {
        const std::shared_ptr<Mesh>* mesh;
        bool translucent;
    };
    std::vector<Shown> shown;
    std::size_t objects = 0, outputs = 0;
    std::size_t trailVertices[2] = {0, 0}, trailIndices[2] = {0, 0};  // opaque, translucent
    std::size_t alphaParticles = 0, additiveParticles = 0;
    std::vector<Transform*> stack(engine.RootTransforms().begin(), engine.RootTransforms().end());
    // Unlike Collect, this walk does not test for active objects, so things switched on later
    // already have room.
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        ++objects;
        stack.insert(stack.end(), t->children().begin(), t->children().end());
        const GameObject& object = t->gameObject();
        if (const MeshRenderer* r = object.GetComponent<MeshRenderer>(); r && r->filter()) {
            const std::shared_ptr<Mesh>& mesh = r->filter()->mesh;
            if (mesh) shown.push_back({&mesh, r->material && Translucent(*r->material)});
        }
        if (object.GetComponent<MeshOutput>()) ++outputs;
        // A trail is as long as the extrusion feeding its volume mesh can make it.
        if (const VolumeMesh* volume = object.GetComponent<VolumeMesh>()) {
            const int k = volume->material() && Translucent(*volume->material()) ? 1 : 0;
            trailVertices[k] += volume->MaxVertexCount();
            trailIndices[k] += volume->MaxIndexCount();
        }
        if (const ParticleSystem* ps = object.GetComponent<ParticleSystem>()) {
            // Clamped before use because a negative limit such as -1 would turn into an enormous
            // unsigned count.
            const auto most = static_cast<std::size_t>(std::max(ps->settings.maxParticles, 0));
            (ps->settings.additive ? additiveParticles : alphaParticles) += most;
        }
    }
    // The walk in Collect holds a transform on its stack at most once, so the number of objects is
    // enough.
    walk_.reserve(objects);
    meshItems_.reserve(shown.size());

    // A mesh shown by one renderer joins a batch (any one of its renderers, as long as only one
    // shows it); one shown by several is drawn instanced.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        return std::less<const Mesh*>()(a.mesh->get(), b.mesh->get());
    });
    std::size_t meshes = 0, vertices[2] = {0, 0}, indices[2] = {0, 0};
    std::size_t largest = 0;
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t end = i + 1;
        bool translucent = shown[i].translucent;
        for (; end < shown.size() && shown[end].mesh->get() == shown[i].mesh->get(); ++end)
            translucent = translucent || shown[end].translucent;
        const std::shared_ptr<Mesh>& mesh = *shown[i].mesh;
        ++meshes;
        const int k = translucent ? 1 : 0;
        // Counts capacity, not size, so a mesh that grows within the storage it already owns still
        // fits its share.
        vertices[k] += std::max(mesh->positions.capacity(), std::size_t{1});
        indices[k] += mesh->indices.capacity();
        if (end - i > 1) {
            InstancedMesh* entry = nullptr;
            // Both lists are searched so that a repeated call does not create a second entry for
            // the same mesh.
            for (auto* list : {&instanced_, &spare_})
                for (auto& e : *list)
                    if (!entry && e->raw == mesh.get() && e->mesh.lock() == mesh) entry = e.get();
            if (!entry) {
                // New entries go to `spare_`, where Instanced finds them when needed. In
                // `instanced_` they would count as known, and a mesh shown once would be instanced
                // instead of merged.
                spare_.push_back(std::make_unique<InstancedMesh>(gpu_));
                entry = spare_.back().get();
                entry->mesh = mesh;
                entry->raw = mesh.get();
            }
            const std::size_t count = end - i;
            // Both lists get room for the full count, because the materials may turn all instances
            // opaque or all translucent.
            entry->opaque.reserve(count);
            entry->translucent.reserve(count);
            const bool newVertices =
                entry->vertices->Reserve(mesh->positions.size() * sizeof(MeshVertex));
            const bool newIndices =
                entry->indices->Reserve(mesh->indices.size() * sizeof(std::uint32_t));
            // Without this, BuildMeshes would see an unchanged version and draw from buffers that
            // hold nothing yet. One new buffer is enough to repeat both uploads; the one that was
            // kept skips identical bytes by itself.
            if (newVertices || newIndices) entry->uploaded = false;  // the buffers were made anew
            entry->opaqueInstances->Reserve(count * sizeof(LitInstance));
            entry->translucentInstances->Reserve(count * sizeof(LitInstance));
            largest = std::max(largest, mesh->positions.size());
        }
        i = end;
    }
    // BuildMeshes drops dead meshes from `instanced_` only, so dead spare entries are removed
    // here.
    std::erase_if(spare_,
                  [](const std::unique_ptr<InstancedMesh>& e) { return e->mesh.expired(); });
    meshVertices_.reserve(largest);
    // Entries move between the two lists during frames, so each gets room for all of them: 3
    // active and 2 spare entries need 5 places in both.
    instanced_.reserve(instanced_.size() + spare_.size());
    spare_.reserve(instanced_.capacity());
    instancedOrder_.reserve(instanced_.capacity());

    // Slack for slots freed and not yet compacted, as the batch allows before starting over.
    const auto room = [](std::size_t n) { return n + n / 2 + 1024; };
    // For 1000 vertices `room` gives 1000 + 500 + 1024 = 2524. The slot count covers all distinct
    // meshes in both batches, whichever one a mesh ends up in.
    opaqueBatch_.Reserve(meshes, room(vertices[0]), room(indices[0]));
    translucentBatch_.Reserve(meshes + outputs, room(vertices[1]) + trailVertices[1],
                              room(indices[1]) + trailIndices[1]);
    trailBatch_.Reserve(outputs, trailVertices[0] + 1024, trailIndices[0] + 1024);

    alphaParticles_.reserve(alphaParticles);
    alphaInstances_.reserve(alphaParticles);
    additiveInstances_.reserve(additiveParticles);
    alphaParticleBuffer_.Reserve(alphaParticles * sizeof(ParticleInstance));
    additiveParticleBuffer_.Reserve(additiveParticles * sizeof(ParticleInstance));

    // A quad takes four vertices and six indices, so 100 quads reserve 400 and 600.
    uiVertices_.Reserve(4 * uiQuads * sizeof(UiVertex));
    uiIndices_.Reserve(6 * uiQuads * sizeof(std::uint32_t));
    // Marks are reset first, so a font missing from the new list falls back to removal by age.
    // FontAtlas creates the texture now rather than in the middle of a frame.
    for (FontTexture& f : fontTextures_) f.kept = false;
    for (const SdfFont* font : fonts) {
        if (!font) continue;
        FontAtlas(*font);
        for (FontTexture& f : fontTextures_)
            if (f.fontId == font->id()) f.kept = true;
    }
}

// Render sends its draws through here, so the per-pass statistics match what was asked of the
// backend. The pass value is used directly as an array index.
void Renderer::Submit(const DrawCall& draw) {
    gpu_.Draw(draw);
    RenderStats::Pass& pass = stats_.passes[static_cast<std::size_t>(draw.pass)];
    pass.drawCalls++;
    pass.triangles += draw.triangles;
}

// Prepares all scene and UI data first, then records the draws between BeginFrame and EndFrame.
// Without a main camera the scene is skipped, but the background and the UI are still drawn.
void Renderer::Render(Engine& engine, int width, int height, const UiDrawList* ui) {
    // Advanced before anything is marked as used, so whatever this frame touches has age 0 in the
    // removal tests.
    ++frame_;
    stats_ = RenderStats{};
    FrameParams params = ParamsFor(width, height);

    const Camera* camera = engine.mainCamera();
    if (camera) {
        params.viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
        params.cameraPosition = camera->position();
        const glm::quat rotation = camera->transform().rotation();
        params.cameraRight = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        params.cameraUp = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        Collect(engine);
        BuildMeshes(params.cameraPosition, camera->forward());
        BuildParticles(params.cameraPosition, camera->forward());
    }

    if (ui && !ui->empty()) {
        uiVertices_.Upload(ui->vertices().data(), ui->vertices().size() * sizeof(UiVertex));
        uiIndices_.Upload(ui->indices().data(), ui->indices().size() * sizeof(std::uint32_t));
    }
    std::erase_if(fontTextures_, [&](const FontTexture& f) {
        // A font last drawn in frame 50 is kept through frame 350 and destroyed in frame 351,
        // unless Reserve marked it as kept. If it is needed again, FontAtlas makes a new texture.
        if (f.kept || frame_ - f.lastUsedFrame <= kEvictAfterFrames) return false;
        gpu_.DestroyTexture(f.texture);
        return true;
    });

    gpu_.BeginFrame(params);
    Submit(BackgroundDraw());
    if (camera) {
        const auto batchDraw = [&](const MeshBatch& batch, RenderPass pass, BlendMode blend) {
            if (batch.drawIndexCount() == 0) return;
            DrawCall d;
            d.pass = pass;
            d.program = GpuProgram::Lit;
            d.blend = blend;
            // Opaque surfaces write depth to hide what lies behind them. Translucent ones do not,
            // so that they cannot block other blended surfaces drawn after them.
            d.depthWrite = blend == BlendMode::Opaque;
            d.vertices = batch.vertexBuffer();
            d.indices = batch.indexBuffer();
            d.count = batch.drawIndexCount();
            d.triangles = batch.triangles();
            Submit(d);
        };
        const auto instancedDraw = [&](const InstancedMesh& e, const StreamBuffer& instances,
                                       std::size_t count, RenderPass pass, BlendMode blend) {
            if (count == 0 || e.indexCount == 0) return;
            DrawCall d;
            d.pass = pass;
            d.program = GpuProgram::LitInstanced;
            d.blend = blend;
            d.depthWrite = blend == BlendMode::Opaque;
            d.vertices = e.vertices->id();
            d.indices = e.indices->id();
            d.instances = instances.id();
            d.count = e.indexCount;
            d.instanceCount = static_cast<std::uint32_t>(count);
            // Counts the mesh once per instance: 12 triangles shown 50 times make 600.
            d.triangles = e.triangles * count;
            Submit(d);
        };
        // Opaque geometry goes first so its depth is in place when translucent surfaces and
        // particles are tested against it and blended on top.
        batchDraw(opaqueBatch_, RenderPass::Opaque, BlendMode::Opaque);
        batchDraw(trailBatch_, RenderPass::Opaque, BlendMode::Opaque);
        for (std::uint32_t k : instancedOrder_)
            instancedDraw(*instanced_[k], *instanced_[k]->opaqueInstances,
                          instanced_[k]->opaque.size(), RenderPass::Opaque, BlendMode::Opaque);
        batchDraw(translucentBatch_, RenderPass::Transparent, BlendMode::Alpha);
        for (std::uint32_t k : instancedOrder_)
            instancedDraw(*instanced_[k], *instanced_[k]->translucentInstances,
                          instanced_[k]->translucent.size(), RenderPass::Transparent,
                          BlendMode::Alpha);

        const auto particleDraw = [&](const StreamBuffer& instances, std::size_t count,
                                      BlendMode blend) {
            if (count == 0) return;
            DrawCall d;
            d.pass = RenderPass::Particles;
            d.program = GpuProgram::Particle;
            d.blend = blend;
            // Quads overlap heavily, so writing depth would let one cut holes into the next.
            // Culling is off, so a quad shows from either side.
            d.depthWrite = false;
            d.cullBackFaces = false;
            d.vertices = particleQuad_.id();
            d.indices = particleQuadIndices_.id();
            d.instances = instances.id();
            d.count = 6;
            d.instanceCount = static_cast<std::uint32_t>(count);
            d.triangles = 2 * count;
            Submit(d);
        };
        particleDraw(alphaParticleBuffer_, alphaInstances_.size(), BlendMode::Alpha);
        particleDraw(additiveParticleBuffer_, additiveInstances_.size(), BlendMode::Additive);
    }
    if (ui && !ui->empty()) {
        // Depth is off for the UI, so the order of the segments alone decides what lies on top.
        for (const UiDrawList::Segment& s : ui->segments()) {
            if (s.indexCount == 0) continue;
            DrawCall d;
            d.pass = RenderPass::Ui;
            d.program = s.program;
            d.blend = s.opaque ? BlendMode::Opaque : BlendMode::Alpha;
            d.depthTest = d.depthWrite = d.cullBackFaces = false;
            d.vertices = uiVertices_.id();
            d.indices = uiIndices_.id();
            // Only glyph segments with a font get a texture. Asking for it here also renews the
            // font's last used frame.
            d.texture = s.program == GpuProgram::UiGlyph && s.font ? FontAtlas(*s.font) : 0;
            d.first = s.firstIndex;
            d.count = s.indexCount;
            d.triangles = s.indexCount / 3;
            Submit(d);
        }
    }
    gpu_.EndFrame();
}

}  // namespace tp
