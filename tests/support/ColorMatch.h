#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tp::test {

// How far a shaded pixel is from a base colour: the distance to the nearest brightness of the
// colour (scaled 0.5..1.6), so lighting does not decide which colour a pixel shows.
inline float ShadedDistance(glm::vec3 pixel, glm::vec3 base) {
    float best = std::numeric_limits<float>::max();
    for (float s = 0.5f; s <= 1.6f; s += 0.01f)
        best = std::min(best, glm::distance(pixel, glm::min(base * s, glm::vec3(1.0f))));
    return best;
}

// The index of the candidate colour a pixel shows.
inline std::size_t NearestColor(glm::vec4 pixel, const std::vector<glm::vec4>& candidates) {
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const float d = ShadedDistance(glm::vec3(pixel), glm::vec3(candidates[i]));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace tp::test
