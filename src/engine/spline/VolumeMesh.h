#pragma once

#include <cstddef>
#include <vector>

#include "engine/geometry/Bounds.h"
#include "engine/geometry/Mesh.h"
#include "engine/scene/Material.h"
#include "engine/spline/GeneratorModule.h"

namespace tp {

// Turns an extruded volume into triangle mesh data (input "Volume", output "VMesh"): one vertex
// per ring and section point, with the section's normals turned onto each ring and texture
// coordinates (u across the section 0..1, v the distance along the path in world units).
// Triangles face outward, wound clockwise seen from the front. Positions are world units.
class VolumeMesh : public GeneratorModule {
public:
    VolumeMesh();

    // Material of slot 0, the only slot. Read by the mesh outputs fed by this module whenever
    // they are drawn; setting it rebuilds nothing.
    [[nodiscard]] const MaterialRef& material() const { return material_; }
    void SetMaterial(MaterialRef material) { material_ = std::move(material); }

    [[nodiscard]] const Mesh& mesh() const { return mesh_; }
    // Vertices and indices before these are as the build before left them.
    [[nodiscard]] std::size_t firstChangedVertex() const { return firstChangedVertex_; }
    [[nodiscard]] std::size_t firstChangedIndex() const { return firstChangedIndex_; }

    // Room for the mesh of `rings` rings of a `profilePoints`-point section (closed or not),
    // allocated and written now; see ShapeExtrusion::Preallocate.
    void Preallocate(std::size_t rings, std::size_t profilePoints);

    // Largest mesh the linked extrusion can produce at its present settings.
    [[nodiscard]] std::size_t MaxVertexCount() const;
    [[nodiscard]] std::size_t MaxIndexCount() const;

protected:
    void Build() override;
    void Reserve() override;

private:
    ModuleSlot& volumeIn_;
    MaterialRef material_;
    Mesh mesh_;
    // ringBounds_[r]: bounds of the vertices of rings 0..r, so a trail that grows at its end
    // gets its bounds without revisiting the rest.
    std::vector<Bounds> ringBounds_;
    std::size_t builtRings_ = 0;
    std::size_t builtPoints_ = 0;
    bool builtClosed_ = false;
    std::size_t firstChangedVertex_ = 0;
    std::size_t firstChangedIndex_ = 0;
};

}  // namespace tp
