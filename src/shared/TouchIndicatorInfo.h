#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace tp {

// Where a touch outcome or a tutorial mark is shown.
struct TouchIndicatorInfo {
    TouchIndicatorInfo() = default;
    TouchIndicatorInfo(glm::vec3 pose, std::int32_t i) : rtPose(pose), id(i) {}

    // Touch outcome: pointer position in screen pixels (z 0). Tutorial mark: the main camera's
    // screen projection of the tutorial point (z its depth in front of the camera).
    glm::vec3 rtPose{0.0f};
    // The tutorial point's id for HitTutorial and tutorial marks; -1 otherwise.
    std::int32_t id = -1;
};

}  // namespace tp
