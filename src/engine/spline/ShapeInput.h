#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/spline/GeneratorModule.h"

namespace tp {

// Offers a 2D cross-section to extrusions (output "Shape"). Its points are in world units before
// the extrusion's ScaleX: x across the track, y toward the camera (world -z), with y = 0 on the
// track's surface. They run clockwise seen with x right and y up: for an open section, from
// left to right over its top. Normals are smooth, computed from the neighbouring edges, and point
// to the outside of that turn.
class ShapeInput : public GeneratorModule {
public:
    // The default section: a flat rounded band, kDefaultWidth wide and kDefaultHeight high,
    // kDefaultPoints points on half an ellipse.
    static constexpr float kDefaultWidth = 1.0f;
    static constexpr float kDefaultHeight = 0.1f;
    static constexpr int kDefaultPoints = 9;

    ShapeInput();

    // At least 2 points (3 for a closed section), no two consecutive ones equal. The extrusions
    // fed by this section are due for a rebuild, also when this module is attached to no
    // generator (a section needs no build of its own).
    void SetPoints(std::vector<glm::vec2> points, bool closed);

    [[nodiscard]] const std::vector<glm::vec2>& points() const { return points_; }
    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] const std::vector<glm::vec2>& normals() const { return normals_; }
    // Texture coordinate across the section per point: its distance along the section's outline
    // over the outline's length, 0..1 (a closed section's last point stays below 1).
    [[nodiscard]] const std::vector<float>& across() const { return across_; }

    [[nodiscard]] static std::vector<glm::vec2> DefaultPoints();

protected:
    void Build() override {}

private:
    std::vector<glm::vec2> points_;
    std::vector<glm::vec2> normals_;
    std::vector<float> across_;
    bool closed_ = false;
};

}  // namespace tp
