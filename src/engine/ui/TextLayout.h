#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace tp {

class Font;

// One laid-out line: a byte range of the text (trailing spaces of a wrapped line excluded) and
// its width.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;  // caller's units (those of the size)
};

// Lines of a text at a size. Heights: every line takes lineHeight; the block is
// lines × lineHeight tall.
struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0.0f;
    float ascent = 0.0f;  // top of a line down to its baseline
    float width = 0.0f;   // widest line
    float height = 0.0f;  // whole block
};

// The width of one line of text at `size` (advances plus kerning; no wrapping at '\n').
[[nodiscard]] float MeasureLine(const Font& font, std::string_view text, float size);

// Breaks `text` into lines at '\n' and, where a line would be wider than maxWidth, at the last
// space that fits (a single word wider than maxWidth stays whole and overflows). Reuses the
// storage of `out`, so laying out again allocates only when there are more lines than before.
void LayoutText(const Font& font, std::string_view text, float size, float lineSpacing,
                float maxWidth, TextLayout& out);

inline constexpr float kNoWrap = std::numeric_limits<float>::infinity();

}  // namespace tp
