/*
 * Gives a scene object its visible mesh: the source's own mesh, borrowed by pointer, when the
 * object's world-to-local matrix is the identity, else a copy moved into local space. Build
 * chooses between the two and, while the last copy is still in step with the source, refreshes
 * only the changed tail of it. Unlinking or attaching falls back to the empty own_, so shown_ is
 * not left on a borrowed mesh.
 */
#include "engine/spline/MeshOutput.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/scene/Transform.h"
#include "engine/spline/VolumeMesh.h"

namespace tp {

namespace {
const VolumeMesh* SourceVolumeMesh(const ModuleSlot& input) {
    const ModuleSlot* src = input.source();
    return src ? dynamic_cast<const VolumeMesh*>(&src->owner()) : nullptr;
}

template <class T>
void CopyTail(const std::vector<T>& from, std::vector<T>& to, std::size_t first) {
    // Elements before first survive the resize, so first must not exceed either vector's size.
    to.resize(from.size());
    std::copy(from.begin() + static_cast<std::ptrdiff_t>(first), from.end(),
              to.begin() + static_cast<std::ptrdiff_t>(first));
}
}  // namespace

MeshOutput::MeshOutput()
    : GeneratorModule("Mesh Output"), meshIn_(AddInput("VMesh", SlotData::VMesh)) {}

MaterialRef MeshOutput::material() const {
    const VolumeMesh* vm = SourceVolumeMesh(meshIn_);
    return vm ? vm->material() : nullptr;
}

void MeshOutput::ShowNothing() {
    own_.Clear();
    shown_ = &own_;
    ownHoldsLastRead_ = false;
    ++version_;
}

void MeshOutput::OnAttached() {
    ShowNothing();
}

void MeshOutput::OnInputUnlinked(ModuleSlot&) {
    ShowNothing();
}

void MeshOutput::Build() {
    ++version_;
    const VolumeMesh* vm = SourceVolumeMesh(meshIn_);
    if (!vm) {
        own_.Clear();
        shown_ = &own_;
        ownHoldsLastRead_ = false;
        return;
    }
    const Mesh& src = vm->mesh();
    // Built meshes are in world units.
    const glm::mat4 worldToLocal = transform().worldToLocalMatrix();
    if (worldToLocal == glm::mat4(1.0f)) {
        shown_ = &src;
        // own_ may still hold an older copy here, so the next build that needs one must start from
        // zero.
        ownHoldsLastRead_ = false;
        return;
    }

    // A copy is needed: set its buffers aside once, for the largest mesh the chain can bring
    // (the first build after linking is normally the empty trail at level set-up).
    if (own_.positions.capacity() < vm->MaxVertexCount()) {
        own_.positions.reserve(vm->MaxVertexCount());
        own_.normals.reserve(vm->MaxVertexCount());
        own_.uvs.reserve(vm->MaxVertexCount());
        own_.indices.reserve(vm->MaxIndexCount());
    }
    // The source's note of its changes covers one build only, so the kept part is valid just when
    // this copy matches the build before and was made with the same matrix.
    const bool keep =
        ownHoldsLastRead_ && meshIn_.FollowsLastRead() && worldToLocal == builtWorldToLocal_;
    const std::size_t firstVertex =
        keep ? std::min(vm->firstChangedVertex(), own_.positions.size()) : 0;
    const std::size_t firstIndex =
        keep ? std::min(vm->firstChangedIndex(), own_.indices.size()) : 0;
    CopyTail(src.positions, own_.positions, firstVertex);
    CopyTail(src.normals, own_.normals, firstVertex);
    CopyTail(src.uvs, own_.uvs, firstVertex);
    CopyTail(src.indices, own_.indices, firstIndex);
    // Normals take the inverse transpose of the matrix used for positions. If the object is scaled
    // by 2 in x, positions halve in x while normals double before being normalised.
    const glm::mat3 normalMatrix = glm::transpose(glm::mat3(transform().localToWorldMatrix()));
    // Starts at firstVertex because the kept vertices are already local; moving them again would
    // apply the matrix twice.
    for (std::size_t i = firstVertex; i < own_.positions.size(); ++i) {
        own_.positions[i] = glm::vec3(worldToLocal * glm::vec4(own_.positions[i], 1.0f));
        const glm::vec3 n = normalMatrix * own_.normals[i];
        const float len = glm::length(n);
        if (len > 0.0f) own_.normals[i] = n / len;
    }
    own_.RecalculateBounds();
    ++own_.version;
    shown_ = &own_;
    builtWorldToLocal_ = worldToLocal;
    ownHoldsLastRead_ = true;
}

}  // namespace tp
