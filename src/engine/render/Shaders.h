#pragma once

#include "engine/render/GpuTypes.h"

namespace tp {

// GLSL ES 3.00 sources of a program (the same text runs under WebGL2).
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};
[[nodiscard]] ShaderSource ShaderSourceOf(GpuProgram program);

// Attribute locations, fixed in the shaders and used by the backend's vertex layouts.
namespace attr {
inline constexpr unsigned kPosition = 0;
inline constexpr unsigned kNormal = 1;
inline constexpr unsigned kColor = 2;
inline constexpr unsigned kShading = 3;
inline constexpr unsigned kRow0 = 4;  // LitInstance rows 4..6, normal columns 7..9
inline constexpr unsigned kNormal0 = 7;
inline constexpr unsigned kInstanceColor = 10;
inline constexpr unsigned kInstanceShading = 11;
// Particle: corner (0), centre and size (4), colour (2). Ui: position (0), uv (1), colour (2),
// local (4), half size (5), radius (6).
inline constexpr unsigned kCenterSize = 4;
inline constexpr unsigned kUv = 1;
inline constexpr unsigned kLocal = 4;
inline constexpr unsigned kHalfSize = 5;
inline constexpr unsigned kShape = 6;
}  // namespace attr

}  // namespace tp
