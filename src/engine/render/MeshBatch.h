#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/render/GpuBackend.h"
#include "engine/scene/Material.h"

namespace tp {

// Many meshes merged into one vertex and one index buffer in world space, drawn with a single
// draw call. Each mesh keeps a slot (a vertex range and an index range) across frames; a slot
// is rewritten and uploaded only when its mesh was rebuilt, moved or changed material, so a
// still scene uploads nothing and a growing trail uploads only itself. A mesh that has room
// reserved (a trail) gets a slot with room to grow; one that outgrows its slot moves to a
// free one. Index space a slot does not use holds degenerate triangles.
//
// Each frame: Begin, Add every mesh to show, End. Meshes must stay alive until End.
class MeshBatch {
public:
    explicit MeshBatch(GpuBackend& gpu);
    ~MeshBatch();
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    void Begin();
    // `key` names the mesh across frames (unique within the batch); `world` places its local
    // space. Meshes without triangles are ignored.
    void Add(std::uint64_t key, const Mesh& mesh, const glm::mat4& world, const Material& material);
    // Drops the slots of meshes not added since Begin and uploads what changed.
    void End();

    // Room for `meshes` meshes of `vertices` vertices and `indices` indices in all, slack
    // included, here and on the GPU, so that a frame within it allocates nothing. What is
    // reserved is kept when the batch shrinks.
    void Reserve(std::size_t meshes, std::size_t vertices, std::size_t indices);

    [[nodiscard]] GpuBuffer vertexBuffer() const { return vertexBuffer_; }
    [[nodiscard]] GpuBuffer indexBuffer() const { return indexBuffer_; }
    // Indices from the start of the index buffer that one draw covers (0: nothing to draw).
    [[nodiscard]] std::uint32_t drawIndexCount() const {
        return static_cast<std::uint32_t>(indices_.size());
    }
    // Triangles of the meshes in the batch (the degenerate filler not counted).
    [[nodiscard]] std::uint64_t triangles() const { return triangles_; }
    [[nodiscard]] std::size_t meshCount() const { return items_.size(); }
    // Vertices in the buffer, slack and free slots included.
    [[nodiscard]] std::size_t vertexExtent() const { return vertices_.size(); }

private:
    struct Item {
        std::uint64_t key;
        const Mesh* mesh;
        glm::mat4 world;
        Material look;
    };
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        bool seen = false;
        std::uint32_t vertexOffset = 0;
        std::uint32_t vertexCapacity = 0;
        std::uint32_t indexOffset = 0;
        std::uint32_t indexCapacity = 0;
        std::uint32_t indexCount = 0;  // real indices at the start of the index range
        // What the slot holds now.
        const Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        glm::mat4 world{1.0f};
        glm::vec4 color{0.0f};
        float ambient = 0.0f;
        float rim = 0.0f;
        bool unlit = false;
    };

    // Slot numbers by key: open addressing in one array, so that filing a key allocates
    // nothing while the table has room.
    class SlotIndex {
    public:
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        [[nodiscard]] std::size_t Find(std::uint64_t key) const;
        void Set(std::uint64_t key, std::size_t slot);
        void Erase(std::uint64_t key);
        void Clear();
        void Reserve(std::size_t keys);

    private:
        struct Entry {
            std::uint64_t key = 0;
            std::size_t slot = kNone;  // kNone: empty
        };
        [[nodiscard]] std::size_t Home(std::uint64_t key) const;
        void Rehash(std::size_t buckets);
        std::vector<Entry> table_;  // a power of two long, at most half full
        std::size_t count_ = 0;
    };

    [[nodiscard]] static bool Holds(const Slot& slot, const Item& item);
    [[nodiscard]] static bool Fits(const Slot& slot, const Item& item);
    std::size_t Allocate(const Item& item);
    void Write(Slot& slot, const Item& item);
    void Free(Slot& slot);
    void Relayout();
    void MarkVertices(std::size_t begin, std::size_t end);
    void MarkIndices(std::size_t begin, std::size_t end);
    void Upload();

    GpuBackend& gpu_;
    GpuBuffer vertexBuffer_ = 0;
    GpuBuffer indexBuffer_ = 0;
    std::size_t gpuVertexCapacity_ = 0;  // elements allocated on the GPU
    std::size_t gpuIndexCapacity_ = 0;
    bool reupload_ = false;

    std::vector<Item> items_;  // this frame's meshes, in Add order
    std::vector<Slot> slots_;  // in buffer order
    SlotIndex slotOf_;
    std::vector<std::size_t> pending_;  // items waiting for a slot
    std::vector<LitVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::size_t dirtyVertexBegin_ = 0, dirtyVertexEnd_ = 0;
    std::size_t dirtyIndexBegin_ = 0, dirtyIndexEnd_ = 0;
    std::uint64_t triangles_ = 0;
};

}  // namespace tp
