/*
 * Compares this frame's meshes with what each slot last wrote, patches CPU copies of the vertex
 * and index data, and sends the touched ranges to the GPU. Add only queues items; End does the
 * work: it finds slots by key, rewrites, grows or frees them, places the items left over, trims
 * the tail, compacts if too much is unused, and uploads. Slots lie end to end in buffer order, so
 * slots_, vertices_ and indices_ must change together, and slotOf_ must follow each slot taken or
 * freed. Writes only widen the dirty ranges, which Upload clears.
 */
#include "engine/render/MeshBatch.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace tp {

namespace {

// Room for a mesh of `size` elements whose buffers hold `reserved`: a mesh whose generator set
// room aside is expected to grow, so its slot gets half as much again, up to what it reserved;
// one built to size gets just that. Every index of the room is drawn (unused ones as
// degenerate triangles), so the slack stays modest and a mesh that outgrows it moves.
std::uint32_t Room(std::size_t size, std::size_t reserved) {
    // With 100 elements and 1000 reserved the room is min(1000, 164) = 164; with 1000 and 1200
    // reserved it is min(1200, 1500) = 1200. The 64 gives small meshes a useful margin where half
    // their size would be little.
    const std::size_t grown = std::max(size + size / 2, size + 64);
    return static_cast<std::uint32_t>(std::max(size, std::min(reserved, grown)));
}

// Free room beyond half of what is in use, and beyond this many elements, makes the batch
// start over: unused index room is drawn every frame, as degenerate triangles.
constexpr std::size_t kCompactSlack = 1024;

}  // namespace

// --- SlotIndex ---------------------------------------------------------------------------------

std::size_t MeshBatch::SlotIndex::Home(std::uint64_t key) const {
    // Keys are object ids, often consecutive: mix them before masking.
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    // The mask below keeps only low bits, so the better mixed high bits are folded down first. The
    // table must not be empty here, or the mask would be all ones.
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & (table_.size() - 1);
}

// Probes linearly from the key's home bucket. It ends because Set keeps at least half the buckets
// empty, and an empty bucket proves the key absent since Erase leaves no holes inside a run.
std::size_t MeshBatch::SlotIndex::Find(std::uint64_t key) const {
    if (table_.empty()) return kNone;
    for (std::size_t i = Home(key);; i = (i + 1) & (table_.size() - 1)) {
        const Entry& e = table_[i];
        if (e.slot == kNone) return kNone;
        if (e.key == key) return e.slot;
    }
}

void MeshBatch::SlotIndex::Set(std::uint64_t key, std::size_t slot) {
    // Grows before the table would pass half full: with 16 buckets the ninth key gives 18 > 16 and
    // doubles it to 32. The test runs before the key is looked up, so overwriting a key can grow
    // the table too.
    if (2 * (count_ + 1) > table_.size()) Rehash(std::max<std::size_t>(16, 2 * table_.size()));
    for (std::size_t i = Home(key);; i = (i + 1) & (table_.size() - 1)) {
        Entry& e = table_[i];
        if (e.slot == kNone) {
            e = {key, slot};
            ++count_;
            return;
        }
        if (e.key == key) {
            e.slot = slot;
            return;
        }
    }
}

void MeshBatch::SlotIndex::Erase(std::uint64_t key) {
    if (table_.empty()) return;
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Home(key);
    while (table_[i].slot != kNone && table_[i].key != key) i = (i + 1) & mask;
    if (table_[i].slot == kNone) return;
    // Shift the rest of the run back so that no lookup stops short at the hole.
    for (std::size_t j = (i + 1) & mask; table_[j].slot != kNone; j = (j + 1) & mask) {
        const std::size_t home = Home(table_[j].key);
        // True when the entry's home lies after the hole and up to j, going round the end of the
        // table; moving it into the hole would put it before its home, where Find never looks.
        // With the hole at 15 and j at 0, an entry with home 14 moves, while one with home 0
        // stays.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        table_[i] = table_[j];
        i = j;
    }
    table_[i] = Entry{};
    --count_;
}

// Keeps the buckets, so refilling after a Relayout needs no allocation.
void MeshBatch::SlotIndex::Clear() {
    std::fill(table_.begin(), table_.end(), Entry{});
    count_ = 0;
}

void MeshBatch::SlotIndex::Reserve(std::size_t keys) {
    std::size_t buckets = 16;
    while (buckets < 2 * keys) buckets *= 2;
    if (buckets > table_.size()) Rehash(buckets);
}

void MeshBatch::SlotIndex::Rehash(std::size_t buckets) {
    std::vector<Entry> old(buckets);
    old.swap(table_);
    // Set counts each entry again as it is filed. The new table must be large enough that these
    // calls do not trigger another Rehash.
    count_ = 0;
    for (const Entry& e : old)
        if (e.slot != kNone) Set(e.key, e.slot);
}

// --- MeshBatch ---------------------------------------------------------------------------------

MeshBatch::MeshBatch(GpuBackend& gpu)
    : gpu_(gpu),
      vertexBuffer_(gpu.CreateBuffer(BufferKind::Vertex)),
      indexBuffer_(gpu.CreateBuffer(BufferKind::Index)) {}

// The batch holds the backend by reference, so the backend has to outlive it.
MeshBatch::~MeshBatch() {
    gpu_.DestroyBuffer(vertexBuffer_);
    gpu_.DestroyBuffer(indexBuffer_);
}

// Slots stay as they are: End needs last frame's state to tell what changed.
void MeshBatch::Begin() {
    items_.clear();
}

void MeshBatch::Add(std::uint64_t key, const Mesh& mesh, const glm::mat4& world,
                    const Material& material) {
    // Write relies on this check: it takes the last vertex as n - 1, which would wrap round for a
    // mesh without positions.
    if (mesh.triangleCount() == 0 || mesh.positions.empty()) return;
    items_.push_back({key, &mesh, world, material});
}

bool MeshBatch::Holds(const Slot& slot, const Item& item) {
    return slot.mesh == item.mesh && slot.version == item.mesh->version &&
           slot.world == item.world && slot.color == item.look.color &&
           slot.ambient == item.look.ambient && slot.rim == item.look.rim &&
           slot.unlit == item.look.unlit;
}

// Compares the real sizes, not the reserved ones, so a mesh stays put until its data no longer
// fits.
bool MeshBatch::Fits(const Slot& slot, const Item& item) {
    return item.mesh->positions.size() <= slot.vertexCapacity &&
           item.mesh->indices.size() <= slot.indexCapacity;
}

void MeshBatch::MarkVertices(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    // Equal ends mean nothing is dirty yet. Otherwise one range covers everything touched,
    // including the gap: 10..20 and 50..60 become 10..60. Ends count elements, not bytes.
    if (dirtyVertexBegin_ == dirtyVertexEnd_) {
        dirtyVertexBegin_ = begin;
        dirtyVertexEnd_ = end;
    } else {
        dirtyVertexBegin_ = std::min(dirtyVertexBegin_, begin);
        dirtyVertexEnd_ = std::max(dirtyVertexEnd_, end);
    }
}

void MeshBatch::MarkIndices(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (dirtyIndexBegin_ == dirtyIndexEnd_) {
        dirtyIndexBegin_ = begin;
        dirtyIndexEnd_ = end;
    } else {
        dirtyIndexBegin_ = std::min(dirtyIndexBegin_, begin);
        dirtyIndexEnd_ = std::max(dirtyIndexEnd_, end);
    }
}

// Fills the slot from the item and records what it now holds, for Holds to compare next frame. The
// mesh must already fit the slot, as nothing here checks capacity.
void MeshBatch::Write(Slot& slot, const Item& item) {
    const Mesh& mesh = *item.mesh;
    const std::size_t n = mesh.positions.size();
    const bool hasNormals = mesh.normals.size() == n;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the world matrix itself would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.world)));
    const std::uint32_t color = PackColor(item.look.color);
    const std::uint32_t shading = PackShading(item.look.ambient, item.look.rim, item.look.unlit);
    LitVertex* out = vertices_.data() + slot.vertexOffset;
    for (std::size_t i = 0; i < n; ++i) {
        out[i].position = glm::vec3(item.world * glm::vec4(mesh.positions[i], 1.0f));
        glm::vec3 normal =
            hasNormals ? normalMatrix * mesh.normals[i] : glm::vec3(0.0f, 0.0f, -1.0f);
        const float length = glm::length(normal);
        // A zero normal cannot be normalised, so it gets the same default as a mesh without
        // normals. The test is also false for NaN.
        out[i].normal = length > 0.0f ? normal / length : glm::vec3(0.0f, 0.0f, -1.0f);
        out[i].color = color;
        out[i].shading = shading;
    }
    MarkVertices(slot.vertexOffset, slot.vertexOffset + n);

    const std::uint32_t count = static_cast<std::uint32_t>(mesh.indices.size());
    const std::uint32_t base = slot.vertexOffset;
    std::uint32_t* idx = indices_.data() + slot.indexOffset;
    const std::uint32_t last = static_cast<std::uint32_t>(n) - 1;
    // Indices become absolute in the shared buffer, and one past the mesh's vertices is clamped to
    // its last: with base 200 and 4 vertices, index 9 becomes 203. Otherwise it would reach into
    // another slot's vertices.
    for (std::uint32_t i = 0; i < count; ++i) idx[i] = base + std::min(mesh.indices[i], last);
    // What the slot held beyond the new count turns degenerate.
    for (std::uint32_t i = count; i < slot.indexCount; ++i) idx[i] = base;
    // Covers the tail just made degenerate too: going from 12 indices to 6 must upload all 12, or
    // the GPU would keep drawing the old triangles.
    MarkIndices(slot.indexOffset, slot.indexOffset + std::max(count, slot.indexCount));

    // Set only now, since the tail fill and the mark above need the old count.
    slot.indexCount = count;
    slot.mesh = item.mesh;
    slot.version = mesh.version;
    slot.world = item.world;
    slot.color = item.look.color;
    slot.ambient = item.look.ambient;
    slot.rim = item.look.rim;
    slot.unlit = item.look.unlit;
}

void MeshBatch::Free(Slot& slot) {
    // Three equal indices make a triangle without area, so the range stays in the draw but shows
    // nothing. The slot keeps its offsets and capacities for Allocate to hand out again.
    std::fill_n(indices_.begin() + slot.indexOffset, slot.indexCount, slot.vertexOffset);
    MarkIndices(slot.indexOffset, slot.indexOffset + slot.indexCount);
    slotOf_.Erase(slot.key);
    slot.indexCount = 0;
    slot.used = false;
    slot.mesh = nullptr;
}

// Takes the first free slot with enough room, or appends one at the end of the buffers, then
// writes the item into it. The key must not have a slot already.
std::size_t MeshBatch::Allocate(const Item& item) {
    const Mesh& mesh = *item.mesh;
    const std::uint32_t vertexNeed =
        std::max<std::uint32_t>(Room(mesh.positions.size(), mesh.positions.capacity()), 1);
    // Whole triangles only: the next slot's indices must start on a triangle.
    const std::uint32_t indexNeed = Room(mesh.indices.size(), mesh.indices.capacity()) / 3 * 3;
    std::size_t at = slots_.size();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.used && s.vertexCapacity >= vertexNeed && s.indexCapacity >= indexNeed) {
            at = i;
            break;
        }
    }
    if (at == slots_.size()) {
        Slot s;
        s.vertexOffset = static_cast<std::uint32_t>(vertices_.size());
        s.vertexCapacity = vertexNeed;
        s.indexOffset = static_cast<std::uint32_t>(indices_.size());
        s.indexCapacity = indexNeed;
        vertices_.resize(vertices_.size() + vertexNeed);
        // Pointing the new room at the slot's own first vertex makes the unused part degenerate
        // from the start; Write then overwrites only the real indices.
        indices_.resize(indices_.size() + indexNeed, s.vertexOffset);
        MarkVertices(s.vertexOffset, vertices_.size());
        MarkIndices(s.indexOffset, indices_.size());
        slots_.push_back(s);
    }
    // Taken after the push_back, which may move the slots and would leave an earlier reference
    // dangling.
    Slot& slot = slots_[at];
    slot.key = item.key;
    slot.used = true;
    slot.seen = true;
    // A reused slot was already filled with degenerate indices by Free, so Write has no old tail
    // to erase.
    slot.indexCount = 0;
    slotOf_.Set(item.key, at);
    Write(slot, item);
    return at;
}

// Packs the batch anew from items_ in Add order. With no free slots to reuse, each mesh is
// appended right after the one before; a repeated key is skipped, so the first item wins as in
// End.
void MeshBatch::Relayout() {
    slots_.clear();
    slotOf_.Clear();
    vertices_.clear();
    indices_.clear();
    dirtyVertexBegin_ = dirtyVertexEnd_ = dirtyIndexBegin_ = dirtyIndexEnd_ = 0;
    for (const Item& item : items_)
        if (slotOf_.Find(item.key) == SlotIndex::kNone) Allocate(item);
    // Offsets have moved throughout, so the GPU copy is replaced whole.
    reupload_ = true;
}

void MeshBatch::End() {
    for (Slot& s : slots_) s.seen = false;
    pending_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const std::size_t found = slotOf_.Find(item.key);
        if (found == SlotIndex::kNone) {
            // Placed later, once the slots of vanished meshes are free and can be reused.
            pending_.push_back(i);
            continue;
        }
        Slot& slot = slots_[found];
        if (slot.seen) continue;  // the same key twice: the first one wins
        slot.seen = true;
        if (Holds(slot, item)) continue;
        if (Fits(slot, item)) {
            Write(slot, item);
        } else if (found + 1 == slots_.size()) {
            // The last slot grows in place.
            const Mesh& mesh = *item.mesh;
            slot.vertexCapacity = std::max(slot.vertexCapacity,
                                           Room(mesh.positions.size(), mesh.positions.capacity()));
            slot.indexCapacity = std::max(
                slot.indexCapacity, Room(mesh.indices.size(), mesh.indices.capacity()) / 3 * 3);
            // The last slot ends where the buffers end, so resizing them moves no other slot.
            // Write marks only the real indices and the old tail, so the new filler is marked
            // separately here.
            const std::size_t oldIndices = indices_.size();
            vertices_.resize(slot.vertexOffset + slot.vertexCapacity);
            indices_.resize(slot.indexOffset + slot.indexCapacity, slot.vertexOffset);
            MarkIndices(oldIndices, indices_.size());
            Write(slot, item);
        } else {
            // Free also removes the key, which is how the pending pass below knows that the item
            // still needs a slot.
            Free(slot);
            pending_.push_back(i);
        }
    }
    for (Slot& s : slots_)
        if (s.used && !s.seen) Free(s);
    for (std::size_t i : pending_)
        if (slotOf_.Find(items_[i].key) == SlotIndex::kNone) Allocate(items_[i]);

    // Runs after the pending items had their chance at these slots. Cutting the tail shortens the
    // draw itself, since drawIndexCount is the size of indices_.
    while (!slots_.empty() && !slots_.back().used) {
        vertices_.resize(slots_.back().vertexOffset);
        indices_.resize(slots_.back().indexOffset);
        slots_.pop_back();
    }
    std::size_t usedVertices = 0, usedIndices = 0;
    for (const Slot& s : slots_) {
        if (!s.used) continue;
        usedVertices += s.vertexCapacity;
        usedIndices += s.indexCapacity;
    }
    // With 2000 vertices in use, the batch is laid out again above 2000 + 1000 + 1024 = 4024.
    // Capacities count as use, so slack inside a live slot never triggers this, and a fresh layout
    // is always within the limit.
    if (vertices_.size() > usedVertices + usedVertices / 2 + kCompactSlack ||
        indices_.size() > usedIndices + usedIndices / 2 + kCompactSlack)
        Relayout();

    triangles_ = 0;
    for (const Slot& s : slots_)
        if (s.used) triangles_ += s.indexCount / 3;
    Upload();
}

// Only ever grows. Recording the new GPU capacity here keeps Upload from resizing the buffers
// while the data fits.
void MeshBatch::Reserve(std::size_t meshes, std::size_t vertices, std::size_t indices) {
    items_.reserve(meshes);
    slots_.reserve(meshes);
    pending_.reserve(meshes);
    slotOf_.Reserve(meshes);
    vertices_.reserve(vertices);
    indices_.reserve(indices);
    // The GPU buffers at that size from now on; what they held goes up again at the next End.
    if (vertices > gpuVertexCapacity_) {
        gpuVertexCapacity_ = vertices;
        gpu_.SetBufferData(vertexBuffer_, nullptr, vertices * sizeof(LitVertex));
        reupload_ = true;
    }
    if (indices > gpuIndexCapacity_) {
        gpuIndexCapacity_ = indices;
        gpu_.SetBufferData(indexBuffer_, nullptr, indices * sizeof(std::uint32_t));
        reupload_ = true;
    }
}

void MeshBatch::Upload() {
    // A GPU buffer is made larger when the batch outgrows it, and never smaller.
    const auto uploadAll = [&](GpuBuffer buffer, std::size_t& capacity, const void* data,
                               std::size_t count, std::size_t stride) {
        if (count > capacity || capacity == 0) {
            // Half as much again spares a resize at each small growth: 1000 elements get 1500, 100
            // get 1024. Resizing discards the contents, so the full count is sent afterwards.
            capacity = std::max<std::size_t>(count + count / 2, 1024);
            gpu_.SetBufferData(buffer, nullptr, capacity * stride);
        }
        if (count > 0) gpu_.UpdateBufferData(buffer, 0, data, count * stride);
    };
    if (reupload_ || vertices_.size() > gpuVertexCapacity_) {
        uploadAll(vertexBuffer_, gpuVertexCapacity_, vertices_.data(), vertices_.size(),
                  sizeof(LitVertex));
    } else if (dirtyVertexBegin_ < dirtyVertexEnd_) {
        // End may have cut the tail after it was marked dirty, so the range can reach past the
        // current data.
        const std::size_t end = std::min(dirtyVertexEnd_, vertices_.size());
        if (dirtyVertexBegin_ < end)
            gpu_.UpdateBufferData(vertexBuffer_, dirtyVertexBegin_ * sizeof(LitVertex),
                                  vertices_.data() + dirtyVertexBegin_,
                                  (end - dirtyVertexBegin_) * sizeof(LitVertex));
    }
    if (reupload_ || indices_.size() > gpuIndexCapacity_) {
        uploadAll(indexBuffer_, gpuIndexCapacity_, indices_.data(), indices_.size(),
                  sizeof(std::uint32_t));
    } else if (dirtyIndexBegin_ < dirtyIndexEnd_) {
        const std::size_t end = std::min(dirtyIndexEnd_, indices_.size());
        if (dirtyIndexBegin_ < end)
            gpu_.UpdateBufferData(indexBuffer_, dirtyIndexBegin_ * sizeof(std::uint32_t),
                                  indices_.data() + dirtyIndexBegin_,
                                  (end - dirtyIndexBegin_) * sizeof(std::uint32_t));
    }
    // Both buffers are up to date at this point, so the next frame starts with nothing to send.
    reupload_ = false;
    dirtyVertexBegin_ = dirtyVertexEnd_ = dirtyIndexBegin_ = dirtyIndexEnd_ = 0;
}

}  // namespace tp
