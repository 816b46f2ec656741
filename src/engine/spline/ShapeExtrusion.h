#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/spline/GeneratorModule.h"
#include "engine/spline/PathInput.h"

namespace tp {

class ShapeInput;
class Spline;

// Sweeps a cross-section along a stretch of a path (inputs "Path" and "Cross", output "Volume").
//
// The stretch: on an open path, From..To as relative positions (0 start, 1 end; values outside
// are clamped), empty unless From < To; Length is not used. On a closed path, the stretch that
// begins at From taken modulo 1 and runs forward, across the seam if it gets there, for Length
// of the loop (0 empty, 1 the whole loop, clamped to that); To is not used.
//
// Sampling: the path's grid of PathInput::SampleGrid(resolution), that is evenly spaced samples
// at least `resolution` per world unit, plus an exact sample at each end of the stretch; a grid
// sample closer to an end than 1% of the grid step is left out. Grid samples stay where they are
// when an end moves, so a growing trail keeps its vertices and only its moving end is rebuilt.
//
// The volume lies kSurfaceOffset in front of the track (toward the camera), so a trail never
// fights the track's surface for depth.
class ShapeExtrusion : public GeneratorModule {
public:
    static constexpr int kMinResolution = 1;
    static constexpr int kMaxResolution = 100;
    static constexpr float kSurfaceOffset = 0.01f;  // world units toward the camera

    ShapeExtrusion();

    // Relative position where the stretch begins. SetFromWrapped stores the value modulo 1
    // (floor modulo, into [0, 1): -0.25 gives 0.75, 1 gives 0); SetFrom stores it as given
    // (closed paths read it modulo 1).
    [[nodiscard]] float From() const { return from_; }
    void SetFromWrapped(float value);
    void SetFrom(float value);
    // Relative position where an open stretch ends: stored modulo 1, except that exactly 1
    // stays 1.
    [[nodiscard]] float To() const { return to_; }
    void SetTo(float value);
    // Share of a closed path the stretch covers, 0..1; stored as given.
    [[nodiscard]] float Length() const { return length_; }
    void SetLength(float value);
    // Factor on the cross-section's x (its width across the track). Default 1.
    [[nodiscard]] float ScaleX() const { return scaleX_; }
    void SetScaleX(float value);
    // Path samples per world unit, kMinResolution..kMaxResolution (clamped). Default 10.
    [[nodiscard]] int Resolution() const { return resolution_; }
    void SetResolution(int value);
    // Each setter marks the module changed when it changes the stored value.

    // One sample of the stretch: where the section is placed and how it is turned.
    struct Ring {
        glm::vec3 position;  // world units, kSurfaceOffset in front of the curve
        glm::vec3 across;    // unit, direction of the section's +x
        float distance;      // along the path from its start, world units; grows across a seam
    };
    // A point of the section as swept: scaled by ScaleX, with its normal turned to match.
    struct ProfilePoint {
        glm::vec2 offset;  // (across, toward the camera), world units
        glm::vec2 normal;  // unit, same axes
        float u;           // texture coordinate across, 0..1
    };

    // The last build: rings in path order (none, or at least 2), and the section.
    [[nodiscard]] const std::vector<Ring>& rings() const { return rings_; }
    [[nodiscard]] const std::vector<ProfilePoint>& profile() const { return profile_; }
    [[nodiscard]] bool profileClosed() const { return profileClosed_; }
    // Rings before this index and the section are as the build before left them.
    [[nodiscard]] std::size_t firstChangedRing() const { return firstChangedRing_; }

    // Room for `rings` rings of a `profilePoints`-point section whatever is linked, allocated and
    // written now. A pooled module serves track after track: given room for the longest once,
    // it never reallocates, and its memory does not creep up as it meets longer tracks.
    void Preallocate(std::size_t rings, std::size_t profilePoints);

    // Most rings any stretch of the linked path can take at the present resolution.
    [[nodiscard]] std::size_t MaxRingCount() const;
    // Points of the linked section.
    [[nodiscard]] std::size_t LinkedProfileSize() const;

    // Mesh sizes for `samples` rings of a `shapePoints`-point section: every ring holds one
    // vertex per point; neighbouring rings are joined by two triangles per section edge (one
    // more edge on a closed section). Fewer than 2 rings make no mesh.
    [[nodiscard]] static std::size_t VertexCount(std::size_t samples, std::size_t shapePoints);
    [[nodiscard]] static std::size_t IndexCount(std::size_t samples, std::size_t shapePoints,
                                                bool closedShape);

protected:
    void Build() override;
    void Reserve() override;

private:
    void SetValue(float& field, float value);
    void BuildProfile(const ShapeInput& shape);
    [[nodiscard]] Ring GridRing(const PathInput::Grid& grid, std::size_t k, bool closed) const;
    [[nodiscard]] Ring EndRing(const Spline& spline, double distance) const;

    ModuleSlot& pathIn_;
    ModuleSlot& crossIn_;

    float from_ = 0.0f;
    float to_ = 0.0f;
    float length_ = 0.0f;
    float scaleX_ = 1.0f;
    int resolution_ = 10;

    std::vector<Ring> rings_;
    std::vector<ProfilePoint> profile_;
    bool profileClosed_ = false;
    std::size_t firstChangedRing_ = 0;

    // The stretch of the last build, for keeping its rings.
    bool sectionChanged_ = true;   // ScaleX or resolution since the last build
    std::uint64_t builtGrid_ = 0;  // PathInput::Grid::id
    double builtStart_ = 0.0;
    double builtEnd_ = 0.0;
    std::size_t builtGridEnd_ = 0;
};

}  // namespace tp
