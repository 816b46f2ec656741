#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace tp {

class Font;

// A TrueType font baked once into a signed-distance-field atlas, so one atlas draws crisp text
// at every size. Covers printable ASCII, Latin-1 and the stars ★ ☆; other characters draw as
// '?'.
// Metrics are in pixels for the requested pixel size (the font's ascent minus descent).
class SdfFont {
public:
    // Distances in the atlas are measured at this pixel size.
    static constexpr float kBaseSize = 48.0f;

    struct Glyph {
        glm::vec2 uvMin{0.0f};  // atlas corner at the glyph's bottom-left
        glm::vec2 uvMax{0.0f};  // atlas corner at the glyph's top-right
        glm::vec2 offset{
            0.0f};  // from the pen on the baseline to the quad's bottom-left, base pixels, y up
        glm::vec2 size{0.0f};  // quad size, base pixels (0 for blanks)
        float advance = 0.0f;  // pen advance, base pixels
    };

    // Reads and bakes a TrueType file; null with `error` set when it cannot.
    //
    // Baking takes a good part of a second for two fonts, so with a cache folder the atlas is
    // baked once: read back from there when a file baked from the same font bytes at the same
    // sizes is found, baked and written there otherwise. A cache that cannot be read or
    // written costs only the baking.
    static std::unique_ptr<SdfFont> Load(const std::string& path, std::string& error,
                                         const std::filesystem::path& cacheFolder = {});
    static std::unique_ptr<SdfFont> FromMemory(std::vector<std::uint8_t> ttf, std::string& error,
                                               const std::filesystem::path& cacheFolder = {});
    // The drawing font of a layout font, whose bytes were checked when it was read, so they
    // are not checked again.
    static std::unique_ptr<SdfFont> FromFont(const Font& font, std::string& error,
                                             const std::filesystem::path& cacheFolder = {});
    ~SdfFont();
    SdfFont(const SdfFont&) = delete;
    SdfFont& operator=(const SdfFont&) = delete;

    // The glyph of a code point, or of '?' when the font or the atlas lacks it.
    [[nodiscard]] const Glyph& Find(char32_t codepoint) const;
    [[nodiscard]] bool Has(char32_t codepoint) const;
    // Extra advance between two code points, base pixels (usually negative or 0).
    [[nodiscard]] float Kerning(char32_t left, char32_t right) const;
    // Width of a line of UTF-8 text from the first pen position to the last advance.
    [[nodiscard]] float Measure(std::string_view utf8, float pixelSize) const;
    [[nodiscard]] float Ascent(float pixelSize) const { return ascent_ * pixelSize / kBaseSize; }
    [[nodiscard]] float Descent(float pixelSize) const {
        return descent_ * pixelSize / kBaseSize;
    }  // < 0

    [[nodiscard]] int atlasWidth() const { return atlasWidth_; }
    [[nodiscard]] int atlasHeight() const { return atlasHeight_; }
    // One byte per texel, row 0 first; 128 on the outline, more inside.
    [[nodiscard]] const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // Unique among the fonts of a run, so a renderer can tell atlases apart.
    [[nodiscard]] std::uint64_t id() const { return id_; }
    // Whether the atlas was read from the cache rather than baked.
    [[nodiscard]] bool fromCache() const { return fromCache_; }
    // The cache file of these font bytes at the current sizes, inside a cache folder.
    [[nodiscard]] static std::filesystem::path CacheFile(const std::filesystem::path& folder,
                                                         const std::vector<std::uint8_t>& ttf);

    // Decodes the next code point of UTF-8 text at `pos` and moves past it; malformed bytes
    // decode one at a time as U+FFFD.
    static char32_t NextCodepoint(std::string_view utf8, std::size_t& pos);

private:
    SdfFont();
    bool Bake(std::string& error, const std::filesystem::path& cacheFolder, bool checked);
    bool ReadCache(const std::filesystem::path& file, std::uint64_t key);
    void WriteCache(const std::filesystem::path& file, std::uint64_t key) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Glyph> glyphs_;  // by slot: code points 0..255, then the few symbols beyond
    std::vector<bool> present_;  // by slot
    std::vector<std::uint8_t> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    float ascent_ = 0.0f;   // base pixels
    float descent_ = 0.0f;  // base pixels, negative
    std::uint64_t id_ = 0;
    bool fromCache_ = false;
};

}  // namespace tp
