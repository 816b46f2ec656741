#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentErrors.h"

namespace tp {

// A TrueType font read into memory: metrics and advances for laying out text without a GPU.
// The renderer rasterises glyphs from the same bytes. Sizes are em sizes in the caller's units
// (canvas units for UI text); every metric returned is in those units.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a .ttf file. Reports Unreadable (no file) or WrongType (not a font) and returns null.
    static std::shared_ptr<const Font> Load(const std::string& diskPath,
                                            const std::string& shownName, ContentErrors& errors);
    static std::shared_ptr<const Font> FromBytes(std::vector<unsigned char> bytes,
                                                 const std::string& shownName,
                                                 ContentErrors& errors);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<unsigned char>& bytes() const { return bytes_; }

    // Distance from the baseline up to the top of the tallest glyphs (> 0).
    [[nodiscard]] float Ascent(float size) const { return ascent_ * size; }
    // Distance from the baseline down to the bottom of the lowest glyphs (> 0).
    [[nodiscard]] float Descent(float size) const { return descent_ * size; }
    // Baseline to baseline of two lines.
    [[nodiscard]] float LineHeight(float size) const { return lineHeight_ * size; }
    // How far the pen moves after `codepoint` (a missing glyph has the font's fallback glyph).
    [[nodiscard]] float Advance(char32_t codepoint, float size) const;
    // Adjustment between two neighbouring glyphs (usually <= 0).
    [[nodiscard]] float Kerning(char32_t left, char32_t right, float size) const;
    [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

private:
    struct Impl;
    Font();

    std::string name_;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Impl> impl_;
    // Per unit of em size.
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;
    float asciiAdvance_[128] = {};
};

// Decodes one UTF-8 sequence at `i` and moves `i` past it. Malformed bytes read as U+FFFD, one
// byte at a time. Returns false at the end of the text.
bool NextCodepoint(std::string_view text, std::size_t& i, char32_t& codepoint);

}  // namespace tp
