/*
 * Breaks text into lines for drawing and measures them with a font's advances and kerning. Text is
 * cut into paragraphs at '\n', each filled greedily, and finished lines are appended to the
 * caller's layout, whose block size is worked out last. Lines hold byte offsets into the text, not
 * copies, so they only make sense beside that same text.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace tp {

namespace {

// Pen travel over text[begin, end).
float Width(const Font& font, std::string_view text, std::size_t begin, std::size_t end,
            float size) {
    float w = 0.0f;
    char32_t prev = 0;
    bool first = true;
    std::size_t i = begin;
    char32_t cp = 0;
    // Cut at the end only, so decoding stops there while i stays an offset into the whole text.
    const std::string_view part = text.substr(0, end);
    while (NextCodepoint(part, i, cp)) {
        if (!first) w += font.Kerning(prev, cp, size);
        w += font.Advance(cp, size);
        prev = cp;
        first = false;
    }
    return w;
}

// Trims trailing spaces from every line, wrapped or not, so a line can be narrower than
// MeasureLine reports for the same text.
void AddLine(const Font& font, std::string_view text, std::size_t begin, std::size_t end,
             float size, TextLayout& out) {
    while (end > begin && text[end - 1] == ' ') --end;
    TextLine line;
    line.begin = begin;
    line.end = end;
    line.width = Width(font, text, begin, end, size);
    out.lines.push_back(line);
}

}  // namespace

float MeasureLine(const Font& font, std::string_view text, float size) {
    return Width(font, text, 0, text.size(), size);
}

void LayoutText(const Font& font, std::string_view text, float size, float lineSpacing,
                float maxWidth, TextLayout& out) {
    out.lines.clear();
    out.lineHeight = font.LineHeight(size) * lineSpacing;
    out.ascent = font.Ascent(size);
    std::size_t paragraph = 0;
    // A final '\n' yields one more empty line ("a\n" gives two), while empty text gives none and a
    // height of 0.
    while (paragraph <= text.size() && !text.empty()) {
        std::size_t stop = text.find('\n', paragraph);
        if (stop == std::string_view::npos) stop = text.size();
        // Greedy breaking: extend the line word by word while it fits.
        std::size_t lineBegin = paragraph;
        std::size_t lastFit = paragraph;  // end of the longest run of words that fits
        std::size_t i = paragraph;
        while (i <= stop) {
            std::size_t wordEnd = text.find(' ', i);
            if (wordEnd == std::string_view::npos || wordEnd > stop) wordEnd = stop;
            // The second test accepts a line's first word at any width, which also guarantees
            // progress after a break. At 10 units per character without kerning and maxWidth 50,
            // "aa bb cc" fits up to "aa bb" (50), then "cc" starts a new line.
            if (Width(font, text, lineBegin, wordEnd, size) <= maxWidth || lastFit == lineBegin) {
                lastFit = wordEnd;
            } else {
                AddLine(font, text, lineBegin, lastFit, size, out);
                lineBegin = lastFit;
                while (lineBegin < stop && text[lineBegin] == ' ') ++lineBegin;
                lastFit = lineBegin;
                continue;  // measure the same word again on the new line
            }
            i = wordEnd + 1;
        }
        AddLine(font, text, lineBegin, std::max(lastFit, lineBegin), size, out);
        paragraph = stop + 1;
    }
    out.width = 0.0f;
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = static_cast<float>(out.lines.size()) * out.lineHeight;
}

}  // namespace tp
