/*
 * Turns the rings and section of the extrusion linked to the input into vertices, indices and
 * bounds, redoing only what changed since the previous build. Reserve and Preallocate make room
 * beforehand; Build then reads the extrusion, works out how many leading rings and bands of quads
 * it can keep, and writes the rest. What is kept depends on the ring count, point count and
 * closedness remembered from the build before. With no extrusion linked, the result is an empty
 * mesh.
 */
#include "engine/spline/VolumeMesh.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/TrackPlane.h"

namespace tp {

namespace {
// Null both for an unlinked input and for a source of another module type; callers count either as
// zero rings.
const ShapeExtrusion* SourceExtrusion(const ModuleSlot& input) {
    const ModuleSlot* src = input.source();
    return src ? dynamic_cast<const ShapeExtrusion*>(&src->owner()) : nullptr;
}
}  // namespace

VolumeMesh::VolumeMesh()
    : GeneratorModule("Volume Mesh"), volumeIn_(AddInput("Volume", SlotData::Volume)) {
    AddOutput("VMesh", SlotData::VMesh);
}

std::size_t VolumeMesh::MaxVertexCount() const {
    const ShapeExtrusion* ex = SourceExtrusion(volumeIn_);
    return ex ? ShapeExtrusion::VertexCount(ex->MaxRingCount(), ex->LinkedProfileSize()) : 0;
}

std::size_t VolumeMesh::MaxIndexCount() const {
    const ShapeExtrusion* ex = SourceExtrusion(volumeIn_);
    // A closed section has one edge more: reserve for that.
    return ex ? ShapeExtrusion::IndexCount(ex->MaxRingCount(), ex->LinkedProfileSize(), true) : 0;
}

void VolumeMesh::Preallocate(std::size_t rings, std::size_t profilePoints) {
    const std::size_t v = ShapeExtrusion::VertexCount(rings, profilePoints);
    CommitStorage(mesh_.positions, v);
    CommitStorage(mesh_.normals, v);
    CommitStorage(mesh_.uvs, v);
    CommitStorage(mesh_.indices, ShapeExtrusion::IndexCount(rings, profilePoints, true));
    CommitStorage(ringBounds_, rings);
}

void VolumeMesh::Reserve() {
    // Meshes are built only where something draws them.
    if (!engine().drawn) return;
    const std::size_t v = MaxVertexCount();
    mesh_.positions.reserve(v);
    mesh_.normals.reserve(v);
    mesh_.uvs.reserve(v);
    mesh_.indices.reserve(MaxIndexCount());
    const ShapeExtrusion* ex = SourceExtrusion(volumeIn_);
    ringBounds_.reserve(ex ? ex->MaxRingCount() : 0);
}

void VolumeMesh::Build() {
    const ShapeExtrusion* ex = SourceExtrusion(volumeIn_);
    const std::size_t rings = ex ? ex->rings().size() : 0;
    const std::size_t points = ex ? ex->profile().size() : 0;
    const bool closed = ex && ex->profileClosed();
    const std::size_t vertexCount = ShapeExtrusion::VertexCount(rings, points);
    const std::size_t indexCount = ShapeExtrusion::IndexCount(rings, points, closed);
    ++mesh_.version;
    if (vertexCount == 0 || indexCount == 0) {
        mesh_.positions.clear();
        mesh_.normals.clear();
        mesh_.uvs.clear();
        mesh_.indices.clear();
        mesh_.bounds = Bounds{};
        ringBounds_.clear();
        // Zero here makes the next build with content start from ring 0 and keep no indices,
        // though builtPoints_ and builtClosed_ still hold older values.
        builtRings_ = 0;
        firstChangedVertex_ = firstChangedIndex_ = 0;
        return;
    }

    // What the extrusion kept applies only when we hold what it built last time.
    const bool sameLayout = points == builtPoints_ && closed == builtClosed_;
    // With 10 rings built and ring 9 the first changed, writing starts at 9; a different point
    // count or closedness makes it start at 0.
    const std::size_t firstRing = volumeIn_.FollowsLastRead() && sameLayout
                                      ? std::min(ex->firstChangedRing(), builtRings_)
                                      : 0;

    mesh_.positions.resize(vertexCount);
    mesh_.normals.resize(vertexCount);
    mesh_.uvs.resize(vertexCount);
    ringBounds_.resize(rings);
    const auto& ringData = ex->rings();
    const auto& profile = ex->profile();
    for (std::size_t r = firstRing; r < rings; ++r) {
        const ShapeExtrusion::Ring& ring = ringData[r];
        // Continues from the box of the ring before, which for the first rewritten ring is one
        // kept from an earlier build.
        Bounds box = r > 0 ? ringBounds_[r - 1] : Bounds{};
        glm::vec3* pos = mesh_.positions.data() + r * points;
        glm::vec3* nrm = mesh_.normals.data() + r * points;
        glm::vec2* uv = mesh_.uvs.data() + r * points;
        for (std::size_t j = 0; j < points; ++j) {
            const ShapeExtrusion::ProfilePoint& p = profile[j];
            pos[j] = ring.position + ring.across * p.offset.x + kTowardCamera * p.offset.y;
            nrm[j] = ring.across * p.normal.x + kTowardCamera * p.normal.y;
            uv[j] = {p.u, ring.distance};
            box.Encapsulate(pos[j]);
        }
        ringBounds_[r] = box;
    }
    mesh_.bounds = ringBounds_[rings - 1];

    // A quad's indices depend only on its place and the section, so ours stay valid.
    const std::size_t edges = closed ? points : points - 1;
    // Ten built rings hold 9 bands of quads, so growing to 12 with a closed 4-point section keeps
    // 9 * 4 * 6 = 216 indices and writes bands 9 and 10.
    const std::size_t quadsKept =
        sameLayout && builtRings_ >= 2 ? std::min(builtRings_, rings) - 1 : 0;
    mesh_.indices.resize(indexCount);
    std::uint32_t* out = mesh_.indices.data() + quadsKept * edges * 6;
    for (std::size_t q = quadsKept; q + 1 < rings; ++q) {
        const auto a = static_cast<std::uint32_t>(q * points);
        const auto b = static_cast<std::uint32_t>((q + 1) * points);
        for (std::size_t j = 0; j < edges; ++j) {
            const auto j0 = static_cast<std::uint32_t>(j);
            // Wraps to point 0 on a closed section's last edge; an open one stops an edge earlier
            // and never wraps.
            const auto j1 = static_cast<std::uint32_t>((j + 1) % points);
            *out++ = a + j0;
            *out++ = a + j1;
            *out++ = b + j0;
            *out++ = a + j1;
            *out++ = b + j1;
            *out++ = b + j0;
        }
    }

    firstChangedVertex_ = firstRing * points;
    // Independent of firstRing: indices can be kept even when every ring had to be recomputed.
    firstChangedIndex_ = quadsKept * edges * 6;
    builtRings_ = rings;
    builtPoints_ = points;
    builtClosed_ = closed;
}

}  // namespace tp
