/*
 * Samples a spline into evenly spaced grids, one per resolution, which the extrusions of that path
 * share. SampleGrid makes a grid on first request and later hands out the same one; Build drops
 * them all, after which new grids get new ids.
 */
#include "engine/spline/PathInput.h"

#include <cmath>

#include "engine/geometry/Mesh.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TrackPlane.h"

namespace tp {

PathInput::PathInput() : GeneratorModule("Path Input") {
    AddOutput("Path", SlotData::Path);
}

bool PathInput::SettingsChanged() const {
    // spline is a public field with no setter, so a swap is noticed only by this comparison.
    return GeneratorModule::SettingsChanged() || spline != builtFor_;
}

void PathInput::Build() {
    // Only built when changed: whatever was sampled may be stale now.
    builtFor_ = spline;
    grids_.clear();
    cachedFor_ = nullptr;
}

std::size_t PathInput::SegmentCount(float length, int resolution) {
    const double n = std::ceil(static_cast<double>(length) * static_cast<double>(resolution));
    // As for the track surface: bounded whatever the curve.
    if (std::isnan(n)) return 1;
    // Checked before the cast, as converting a double too large for std::size_t is undefined.
    // Below the cap, length 2.51 at resolution 10 gives 25.1, hence 26 segments.
    if (n >= static_cast<double>(kMaxMeshSegments)) return kMaxMeshSegments;
    return n >= 1.0 ? static_cast<std::size_t>(n) : 1;
}

const PathInput::Grid* PathInput::SampleGrid(int resolution) {
    if (!spline) return nullptr;
    if (cachedFor_ != spline) {
        grids_.clear();
        cachedFor_ = spline;
    }
    for (const auto& g : grids_)
        if (g->resolution == resolution) return g.get();

    const SplineCurve& curve = spline->curve();
    auto grid = std::make_unique<Grid>();
    grid->id = nextGridId_++;
    grid->resolution = resolution;
    grid->segments = SegmentCount(curve.Length(), resolution);
    grid->step = static_cast<double>(curve.Length()) / static_cast<double>(grid->segments);
    grid->samples.reserve(grid->segments + 1);
    // Each distance is k times step rather than a running sum, so rounding errors don't add up
    // along the path.
    for (std::size_t k = 0; k <= grid->segments; ++k) {
        const SplineFrame f =
            curve.FrameAtDistance(static_cast<float>(static_cast<double>(k) * grid->step));
        grid->samples.push_back({f.position, AcrossTrack(f.tangent)});
    }
    grids_.push_back(std::move(grid));
    return grids_.back().get();
}

}  // namespace tp
