#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/spline/GeneratorModule.h"

namespace tp {

class Spline;

// Offers a spline as the path of extrusions (output "Path"), together with the path sampled on
// an even grid, which every extrusion of the path shares.
class PathInput : public GeneratorModule {
public:
    PathInput();

    // The path, in world units. Pointing it elsewhere makes the module changed; after changing
    // the points of the same spline, call MarkChanged.
    Spline* spline = nullptr;

    struct Sample {
        glm::vec3 position;  // on the curve, world units
        glm::vec3 across;    // unit, AcrossTrack of the curve's tangent
    };
    // The path sampled at distances k × step, k = 0..segments (the last sample is the end of an
    // open path; on a closed path it repeats sample 0). step = length / segments, world units.
    struct Grid {
        std::uint64_t id = 0;  // differs between any two grids of one PathInput
        int resolution = 0;
        std::size_t segments = 0;
        double step = 0.0;
        std::vector<Sample> samples;
    };

    // The grid for `resolution` samples per world unit (at least), made on first request and
    // kept until the path changes. nullptr without a spline.
    [[nodiscard]] const Grid* SampleGrid(int resolution);
    // Grid segments of a path `length` world units long: ceil(length × resolution), at least 1.
    [[nodiscard]] static std::size_t SegmentCount(float length, int resolution);

protected:
    void Build() override;
    [[nodiscard]] bool SettingsChanged() const override;

private:
    Spline* builtFor_ = nullptr;   // spline at the last build
    Spline* cachedFor_ = nullptr;  // spline the grids were sampled from
    std::vector<std::unique_ptr<Grid>> grids_;
    std::uint64_t nextGridId_ = 1;
};

}  // namespace tp
