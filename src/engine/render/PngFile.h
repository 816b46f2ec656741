#pragma once

#include <optional>
#include <string>

#include "engine/render/PixelImage.h"

namespace tp {

// Writes an image as a PNG file; false with `error` set when it cannot.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);
// Reads a PNG file as RGBA.
std::optional<PixelImage> ReadPng(const std::string& path, std::string& error);

}  // namespace tp
