#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tp {

// Handles of GPU objects made by a GpuBackend; 0 is none.
using GpuBuffer = std::uint32_t;
using GpuTexture = std::uint32_t;

enum class BufferKind : std::uint8_t { Vertex, Index };

// The shader programs; each reads one fixed vertex layout (below).
enum class GpuProgram : std::uint8_t {
    Background,    // no buffers: one full-screen triangle
    Lit,           // LitVertex, world space, indexed
    LitInstanced,  // MeshVertex (local space) + one LitInstance per instance, indexed
    Particle,      // a static quad of glm::vec2 corners + one ParticleInstance per instance
    // UiVertex in screen pixels, indexed. The HUD's three kinds of quad each have their own
    // program, so that a pixel pays only for what its quad needs.
    UiFlat,   // one colour, nothing per pixel
    UiShape,  // a rounded rectangle's or band's edge, from its distance field
    UiGlyph,  // glyphs, sampling the font atlas
};
inline constexpr std::size_t kGpuProgramCount = 7;

enum class BlendMode : std::uint8_t {
    Opaque,
    Alpha,     // source over; destination alpha is kept as it is
    Additive,  // glow; destination alpha is kept as it is
};

// The passes of a frame, in drawing order.
enum class RenderPass : std::uint8_t { Background, Opaque, Transparent, Particles, Ui };
inline constexpr std::size_t kRenderPassCount = 5;

// Colours travel as 8-bit RGBA, red in the lowest byte (memory order r, g, b, a).
[[nodiscard]] std::uint32_t PackColor(glm::vec4 rgba);
[[nodiscard]] glm::vec4 UnpackColor(std::uint32_t packed);

// Lit surfaces: world-space vertices of merged meshes.
struct LitVertex {
    glm::vec3 position{0.0f};             // world units
    glm::vec3 normal{0.0f, 0.0f, -1.0f};  // world, unit length
    std::uint32_t color = 0xffffffffu;    // PackColor of the material colour
    std::uint32_t shading = 0;            // PackShading of the material
};
static_assert(sizeof(LitVertex) == 32);

// Ambient share, rim strength and the unlit flag as one packed value (bytes 0..255 for 0..1).
[[nodiscard]] std::uint32_t PackShading(float ambient, float rim, bool unlit);

// A mesh kept once on the GPU and drawn many times (instanced), in its local space.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 0.0f, -1.0f};
};
static_assert(sizeof(MeshVertex) == 24);

// One instance of an instanced mesh: the rows of its local-to-world matrix (the last row is
// always 0 0 0 1), the columns of its normal matrix, and its material.
struct LitInstance {
    glm::vec4 row0{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 row1{0.0f, 1.0f, 0.0f, 0.0f};
    glm::vec4 row2{0.0f, 0.0f, 1.0f, 0.0f};
    glm::vec3 normal0{1.0f, 0.0f, 0.0f};
    glm::vec3 normal1{0.0f, 1.0f, 0.0f};
    glm::vec3 normal2{0.0f, 0.0f, 1.0f};
    std::uint32_t color = 0xffffffffu;
    std::uint32_t shading = 0;
};
static_assert(sizeof(LitInstance) == 92);

// One particle, drawn as a camera-facing quad `size` world units across.
struct ParticleInstance {
    glm::vec3 position{0.0f};  // world units
    float size = 0.0f;         // world units
    std::uint32_t color = 0;   // PackColor
};
static_assert(sizeof(ParticleInstance) == 20);

// A UI vertex in screen pixels (origin bottom-left). Flat quads read only position and colour.
// Shape quads are cut out of a rounded rectangle in the fragment shader from `local`, the pixel
// offset from the shape's centre, its half size and corner radius (a shape whose uv.x is above
// 0 keeps only a band that many pixels wide along its edge: an outline). Glyph quads sample the
// font atlas at `uv`.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec2 local{0.0f};
    glm::vec2 halfSize{0.0f};
    float radius = 0.0f;
    std::uint32_t color = 0;
};
static_assert(sizeof(UiVertex) == 40);

// One draw. Indexed when `indices` is set (32-bit indices), instanced when instanceCount > 0.
struct DrawCall {
    RenderPass pass = RenderPass::Opaque;
    GpuProgram program = GpuProgram::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true;
    bool depthWrite = true;
    bool cullBackFaces = true;
    GpuBuffer vertices = 0;
    GpuBuffer indices = 0;
    GpuBuffer instances = 0;
    GpuTexture texture = 0;
    std::uint32_t first = 0;          // first index (indexed) or vertex
    std::uint32_t count = 0;          // indices (indexed) or vertices
    std::uint32_t instanceCount = 0;  // 0: not instanced
    std::uint64_t triangles = 0;      // triangles that show (unused batch space not counted)
};

// What every draw of a frame shares.
struct FrameParams {
    int width = 0;  // target pixels
    int height = 0;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};  // world, unit: screen right and up, for billboards
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 lightDirection{0.0f, 0.0f, -1.0f};  // world, unit, pointing toward the light
    glm::vec4 backgroundTop{0.0f};
    glm::vec4 backgroundBottom{0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Nothing of this frame is shown: it is drawn so that the driver compiles its code and the
    // backend makes what later frames copy (the background). The target may keep its pixels.
    bool warmUp = false;
};

}  // namespace tp
