/*
 * Turns a stretch of a path and a cross-section into rings and a scaled profile. The setters only
 * store values and mark the module changed; Build then finds the stretch in world units, places an
 * exact ring at each end and fills in grid rings between them. When only the end has moved, the
 * leading rings stay and firstChangedRing_ says where the new ones begin. A changed link, source,
 * scale or resolution forces everything to be rebuilt.
 */
#include "engine/spline/ShapeExtrusion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/Engine.h"
#include "engine/spline/ShapeInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TrackPlane.h"

namespace tp {

namespace {

// Floor modulo into [0, 1); anything not finite becomes 0.
float WrapUnit(float v) {
    if (!std::isfinite(v)) return 0.0f;
    const float w = v - std::floor(v);
    // For v = -1e-9 the floor is -1, and the sum rounds to exactly 1.0f, which lies outside the
    // range.
    return w < 1.0f ? w : 0.0f;  // a tiny negative value rounds up to 1
}

template <class T>
T* SourceModule(const ModuleSlot& input) {
    const ModuleSlot* src = input.source();
    return src ? dynamic_cast<T*>(&src->owner()) : nullptr;
}

}  // namespace

ShapeExtrusion::ShapeExtrusion()
    : GeneratorModule("Shape Extrusion"),
      pathIn_(AddInput("Path", SlotData::Path)),
      crossIn_(AddInput("Cross", SlotData::Shape)) {
    AddOutput("Volume", SlotData::Volume);
}

void ShapeExtrusion::SetValue(float& field, float value) {
    if (field == value) return;
    field = value;
    MarkChanged();
}

void ShapeExtrusion::SetFromWrapped(float value) {
    SetValue(from_, WrapUnit(value));
}
void ShapeExtrusion::SetFrom(float value) {
    SetValue(from_, value);
}
void ShapeExtrusion::SetTo(float value) {
    // Wrapping would turn 1 into 0 and make a stretch over the full open path empty. Other values
    // wrap, so 1.25 is stored as 0.25.
    SetValue(to_, value == 1.0f ? 1.0f : WrapUnit(value));
}
void ShapeExtrusion::SetLength(float value) {
    SetValue(length_, value);
}

void ShapeExtrusion::SetScaleX(float value) {
    if (scaleX_ == value) return;
    scaleX_ = value;
    // Scale alters the profile, which Build leaves alone when only the stretch has moved; this
    // flag makes it start over.
    sectionChanged_ = true;
    MarkChanged();
}

void ShapeExtrusion::SetResolution(int value) {
    // Clamped before the comparison, so asking for 500 when the value is already 100 changes
    // nothing.
    value = std::clamp(value, kMinResolution, kMaxResolution);
    if (resolution_ == value) return;
    resolution_ = value;
    sectionChanged_ = true;
    MarkChanged();
    ReserveDownstream();
}

std::size_t ShapeExtrusion::VertexCount(std::size_t samples, std::size_t shapePoints) {
    return samples >= 2 ? samples * shapePoints : 0;
}

std::size_t ShapeExtrusion::IndexCount(std::size_t samples, std::size_t shapePoints,
                                       bool closedShape) {
    if (samples < 2 || shapePoints < 2) return 0;
    const std::size_t edges = closedShape ? shapePoints : shapePoints - 1;
    // Three rings of an open 5-point section give 2 × 4 × 6 = 48 indices; closed, the extra edge
    // makes it 60.
    return (samples - 1) * edges * 6;
}

std::size_t ShapeExtrusion::MaxRingCount() const {
    const PathInput* path = SourceModule<PathInput>(pathIn_);
    if (!path || !path->spline) return 0;
    // Closed, a whole loop: every grid sample and the two ends.
    return PathInput::SegmentCount(path->spline->length(), resolution_) + 2;
}

std::size_t ShapeExtrusion::LinkedProfileSize() const {
    const ShapeInput* shape = SourceModule<ShapeInput>(crossIn_);
    return shape ? shape->points().size() : 0;
}

void ShapeExtrusion::Preallocate(std::size_t rings, std::size_t profilePoints) {
    CommitStorage(rings_, rings);
    CommitStorage(profile_, profilePoints);
}

void ShapeExtrusion::Reserve() {
    // Trails are extruded only where something draws them.
    if (!engine().drawn) return;
    if (PathInput* path = SourceModule<PathInput>(pathIn_); path && path->spline) {
        // This also samples the grid ahead of time, so a later Build at the same resolution finds
        // it ready. The result can't be null, as the spline was checked above.
        const PathInput::Grid* grid = path->SampleGrid(resolution_);
        rings_.reserve(grid->segments + 2);
    }
    profile_.reserve(LinkedProfileSize());
}

void ShapeExtrusion::BuildProfile(const ShapeInput& shape) {
    const auto& pts = shape.points();
    const auto& nrm = shape.normals();
    const auto& us = shape.across();
    profile_.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Normals follow the inverse of the scale.
        glm::vec2 n =
            scaleX_ != 0.0f ? glm::vec2(nrm[i].x / scaleX_, nrm[i].y) : glm::vec2(nrm[i].x, 0.0f);
        // With scaleX_ 2, a normal of (0.6, 0.8) becomes (0.3, 0.8) and is normalised to about
        // (0.35, 0.94). At scale 0 only the x part is left, and a normal without one falls back to
        // straight up.
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : glm::vec2(0.0f, 1.0f);
        profile_[i] = {{pts[i].x * scaleX_, pts[i].y}, n, us[i]};
    }
    profileClosed_ = shape.closed();
}

ShapeExtrusion::Ring ShapeExtrusion::GridRing(const PathInput::Grid& grid, std::size_t k,
                                              bool closed) const {
    // Past the seam k exceeds the segment count: with 100 segments, k = 130 reads sample 30, while
    // the distance below still counts 130 steps and so keeps growing.
    const std::size_t i = closed ? k % grid.segments : std::min(k, grid.segments);
    const PathInput::Sample& s = grid.samples[i];
    return {s.position + kTowardCamera * kSurfaceOffset, s.across,
            static_cast<float>(static_cast<double>(k) * grid.step)};
}

ShapeExtrusion::Ring ShapeExtrusion::EndRing(const Spline& spline, double distance) const {
    const double length = static_cast<double>(spline.length());
    // On a closed path the distance can reach nearly twice the length, so it is brought back onto
    // the curve here; the ring itself stores the unwrapped value.
    const double onCurve = spline.closed() ? std::fmod(distance, length) : distance;
    const SplineFrame f = spline.curve().FrameAtDistance(static_cast<float>(onCurve));
    return {f.position + kTowardCamera * kSurfaceOffset, AcrossTrack(f.tangent),
            static_cast<float>(distance)};
}

void ShapeExtrusion::Build() {
    // Read before the flag is cleared. A stale path or section also rules out reuse, because the
    // old rings or profile may come from other data.
    const bool full = sectionChanged_ || pathIn_.stale() || crossIn_.stale();
    sectionChanged_ = false;

    PathInput* path = SourceModule<PathInput>(pathIn_);
    const ShapeInput* shape = SourceModule<ShapeInput>(crossIn_);
    const Spline* spline = path ? path->spline : nullptr;
    const PathInput::Grid* grid = spline ? path->SampleGrid(resolution_) : nullptr;
    if (full && shape) BuildProfile(*shape);

    const double length = spline ? static_cast<double>(spline->length()) : 0.0;
    double start = 0.0;
    double end = 0.0;
    if (grid && shape && length > 0.0) {
        if (!spline->closed()) {
            start = std::clamp(static_cast<double>(from_), 0.0, 1.0) * length;
            end = std::clamp(static_cast<double>(to_), 0.0, 1.0) * length;
        } else {
            // On a loop 40 units long, From 0.75 and Length 0.5 give start 30 and end 50, which is
            // 10 units past the seam.
            start = static_cast<double>(WrapUnit(from_)) * length;
            const double share =
                std::isfinite(length_) ? std::clamp(static_cast<double>(length_), 0.0, 1.0) : 0.0;
            end = start + share * length;
        }
    }
    // Written as a negation so that a NaN position also counts as empty. Grid ids start at 1, so a
    // builtGrid_ of 0 matches none and the next stretch is built from scratch.
    if (!(start < end)) {
        rings_.clear();
        firstChangedRing_ = 0;
        builtGrid_ = 0;
        return;
    }

    // Grid samples strictly inside the stretch, keeping clear of its ends: k in [first, last).
    const double step = grid->step;
    const double margin = 0.01 * step;
    // With step 0.1, start 0.25 and end 0.55, first is 3 and last is 6, giving samples at 0.3, 0.4
    // and 0.5. A start of 0.2995 skips the sample at 0.3, which is too close to it.
    const auto first = static_cast<std::size_t>(std::floor((start + margin) / step)) + 1;
    const double lastReal = std::ceil((end - margin) / step);
    // A stretch too short to hold a grid sample gets an empty range, leaving just the two end
    // rings.
    const std::size_t last =
        lastReal > static_cast<double>(first) ? static_cast<std::size_t>(lastReal) : first;
    const bool closed = spline->closed();

    std::size_t k = first;
    // Ids are unique only within one PathInput, but moving to another one makes pathIn_ stale and
    // so sets full.
    if (!full && builtGrid_ == grid->id && start == builtStart_ && !rings_.empty()) {
        if (end == builtEnd_) {
            // An index equal to the ring count says that no ring changed.
            firstChangedRing_ = rings_.size();
            return;
        }
        // Same start: keep the start ring and the grid rings both stretches share.
        const std::size_t keep = std::min(last, builtGridEnd_) - first;
        // With first 3, an old grid end of 6 and a new one of 9, keep is 3: rings 0 to 3 stay, the
        // old end ring goes and k resumes at 6. An equal start on the same grid gives the same
        // first, so neither grid end lies below it and the subtraction can't wrap.
        rings_.erase(rings_.begin() + static_cast<std::ptrdiff_t>(1 + keep), rings_.end());
        firstChangedRing_ = 1 + keep;
        k = first + keep;
    } else {
        rings_.clear();
        rings_.push_back(EndRing(*spline, start));
        firstChangedRing_ = 0;
    }
    for (; k < last; ++k) rings_.push_back(GridRing(*grid, k, closed));
    rings_.push_back(EndRing(*spline, end));

    builtGrid_ = grid->id;
    builtStart_ = start;
    builtEnd_ = end;
    builtGridEnd_ = last;
}

}  // namespace tp
