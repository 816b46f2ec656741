#pragma once

#include <glm/vec3.hpp>

namespace tp {

// How colours look to players with a colour-vision deficiency, and how far apart two colours
// look: for checking that the colours of a palette stay apart for everyone.
enum class ColorVision { Normal, Deuteranopia, Protanopia, Tritanopia };

// An sRGB colour (0..1) as a viewer with full-strength dichromacy sees it (Machado, Oliveira
// and Fernandes 2009, applied in linear RGB), as sRGB.
[[nodiscard]] glm::vec3 SimulateColorVision(glm::vec3 srgb, ColorVision vision);

// CIELAB (D65) of an sRGB colour: L 0..100, a and b roughly -128..128.
[[nodiscard]] glm::vec3 ToLab(glm::vec3 srgb);

// The CIE76 colour difference of two sRGB colours (the distance in CIELAB): about 2 is just
// noticeable, 20 and more reads as different colours at a glance.
[[nodiscard]] float PerceivedDistance(glm::vec3 a, glm::vec3 b);

// The CIEDE2000 colour difference of two CIELAB colours (kL = kC = kH = 1). It corrects CIE76's
// overestimate of chroma differences among saturated colours, so 20 means about as much
// everywhere in the gamut. Computed in double precision, as its published test pairs are.
[[nodiscard]] double Ciede2000(glm::dvec3 lab1, glm::dvec3 lab2);

// CIEDE2000 of two sRGB colours as a viewer with the given vision sees them.
[[nodiscard]] double SeenDifference(glm::vec3 srgbA, glm::vec3 srgbB, ColorVision vision);

}  // namespace tp
