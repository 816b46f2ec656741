/*
 * Moves pictures between PixelImage and PNG files through stb, four bytes per pixel both ways, and
 * reports failures as text in `error`.
 */
#include "engine/render/PngFile.h"

#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace tp {

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    // The size check keeps stb from reading past the buffer: a 2 × 3 picture must hold exactly 24
    // bytes.
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<PixelImage> ReadPng(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever channels the file has.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read");
        return std::nullopt;
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // stb allocated `data`, so it is copied out before being freed.
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

}  // namespace tp
