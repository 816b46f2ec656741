/*
 * Copies the linked volume mesh into a mesh of its own and converts it from world space to the
 * object's local space. Build takes over just the changed tail when the held mesh matches the
 * source's previous version and the object has not moved; otherwise it copies everything.
 */
#include "platform/spline/MeshOutput.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/engine/Transform.h"
#include "platform/spline/VolumeMesh.h"

namespace tp {

namespace {
const VolumeMesh* SourceVolumeMesh(const ModuleSlot& input) {
    const ModuleSlot* src = input.source();
    return src ? dynamic_cast<const VolumeMesh*>(&src->owner()) : nullptr;
}

template <class T>
void CopyTail(const std::vector<T>& from, std::vector<T>& to, std::size_t first) {
    // Elements before `first` survive the resize and are not copied again. `first` must not exceed
    // the size of either vector.
    to.resize(from.size());
    std::copy(from.begin() + static_cast<std::ptrdiff_t>(first), from.end(),
              to.begin() + static_cast<std::ptrdiff_t>(first));
}
}  // namespace

MeshOutput::MeshOutput() : GeneratorModule("Mesh Output"), meshIn_(AddInput("VMesh", SlotData::VMesh)) {}

MaterialRef MeshOutput::material() const {
    const VolumeMesh* vm = SourceVolumeMesh(meshIn_);
    return vm ? vm->material() : nullptr;
}

void MeshOutput::Reserve() {
    const VolumeMesh* vm = SourceVolumeMesh(meshIn_);
    if (!vm) return;
    const std::size_t v = vm->MaxVertexCount();
    mesh_.positions.reserve(v);
    mesh_.normals.reserve(v);
    mesh_.uvs.reserve(v);
    mesh_.indices.reserve(vm->MaxIndexCount());
}

void MeshOutput::OnAttached() {
    mesh_.Clear();
    // Makes the next build start from vertex and index 0, since nothing held can be reused.
    holdsLastRead_ = false;
}

void MeshOutput::Build() {
    const VolumeMesh* vm = SourceVolumeMesh(meshIn_);
    if (!vm) {
        mesh_.Clear();
        holdsLastRead_ = false;
        return;
    }
    const Mesh& src = vm->mesh();
    // Built meshes are in world units; ours is in our object's space.
    const glm::mat4 worldToLocal = transform().worldToLocalMatrix();
    // All three must hold: an intact earlier result, exactly one source build since it, and the
    // same matrix, as kept vertices were converted with the old one.
    const bool keep = holdsLastRead_ && meshIn_.FollowsLastRead() && worldToLocal == builtWorldToLocal_;
    const std::size_t firstVertex =
        keep ? std::min(vm->firstChangedVertex(), mesh_.positions.size()) : 0;
    const std::size_t firstIndex = keep ? std::min(vm->firstChangedIndex(), mesh_.indices.size()) : 0;

    CopyTail(src.positions, mesh_.positions, firstVertex);
    CopyTail(src.normals, mesh_.normals, firstVertex);
    CopyTail(src.uvs, mesh_.uvs, firstVertex);
    CopyTail(src.indices, mesh_.indices, firstIndex);

    if (worldToLocal == glm::mat4(1.0f)) {
        mesh_.bounds = src.bounds;
    } else {
        // Normals need the inverse transpose of the matrix applied to positions; the inverse of
        // world-to-local is local-to-world, so a transpose is enough. An object scaled by 2 in x
        // halves position x but doubles normal x before normalizing.
        const glm::mat3 normalMatrix = glm::transpose(glm::mat3(transform().localToWorldMatrix()));
        // Starts at the copied tail: earlier vertices are already local, and converting them twice
        // would displace them.
        for (std::size_t i = firstVertex; i < mesh_.positions.size(); ++i) {
            mesh_.positions[i] = glm::vec3(worldToLocal * glm::vec4(mesh_.positions[i], 1.0f));
            const glm::vec3 n = normalMatrix * mesh_.normals[i];
            const float len = glm::length(n);
            if (len > 0.0f) mesh_.normals[i] = n / len;
        }
        mesh_.RecalculateBounds();
    }
    ++mesh_.version;
    builtWorldToLocal_ = worldToLocal;
    holdsLastRead_ = true;
}

}  // namespace tp
