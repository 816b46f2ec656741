/*
 * Checks measuring and line breaking against a real font, so expected widths are themselves
 * measured with MeasureLine and not written as numbers. LayoutText fills a TextLayout supplied by
 * the caller, whose lines are ranges of offsets into the source text. LineText turns such a range
 * back into a string for comparison.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/ui/Font.h"

namespace tp {
namespace {

// The static is set on the first call, so the font file is read once and shared by the tests here.
std::shared_ptr<const Font> TestFont() {
    static const std::shared_ptr<const Font> font = [] {
        ContentErrors errors;
        return Font::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", "font",
                          errors);
    }();
    return font;
}

// The end offset is exclusive, so an empty line has begin equal to end.
std::string LineText(std::string_view text, const TextLine& l) {
    return std::string(text.substr(l.begin, l.end - l.begin));
}

TEST(TextLayout, ALineIsItsAdvancesPlusKerning) {
    const Font& f = *TestFont();
    EXPECT_FLOAT_EQ(MeasureLine(f, "AV", 50.0f),
                    f.Advance('A', 50.0f) + f.Advance('V', 50.0f) + f.Kerning('A', 'V', 50.0f));
    EXPECT_EQ(MeasureLine(f, "", 50.0f), 0.0f);
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
    const Font& f = *TestFont();
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // Measuring the first three words puts the limit right on the boundary: a line of equal width
    // still fits, and 0.01 less sends "a" down to the next line.
    const float tap = MeasureLine(f, "Tap on a", 52.0f);
    const std::vector<Case> cases = {
        {"Tap on a track", kNoWrap, {"Tap on a track"}},
        {"Tap on a track", tap, {"Tap on a", "track"}},          // exactly fits
        {"Tap on a track", tap - 0.01f, {"Tap on", "a track"}},  // just does not
        {"Unbreakable", 10.0f, {"Unbreakable"}},                 // a long word overflows whole
        {"a\n\nb", kNoWrap, {"a", "", "b"}},
        {"one two  three", MeasureLine(f, "one two", 52.0f), {"one two", "three"}},
    };
    for (const Case& c : cases) {
        TextLayout l;
        LayoutText(f, c.text, 52.0f, 1.0f, c.maxWidth, l);
        ASSERT_EQ(l.lines.size(), c.lines.size()) << c.text << " at " << c.maxWidth;
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            EXPECT_EQ(LineText(c.text, l.lines[i]), c.lines[i]) << c.text;
            // Spaces at a break belong to neither line, so even the double space in the last case
            // adds nothing to a width.
            EXPECT_FLOAT_EQ(l.lines[i].width, MeasureLine(f, c.lines[i], 52.0f)) << c.text;
        }
        EXPECT_FLOAT_EQ(l.height, static_cast<float>(c.lines.size()) * f.LineHeight(52.0f));
    }
}

TEST(TextLayout, LayingOutAgainReusesTheLines) {
    const Font& f = *TestFont();
    TextLayout l;
    LayoutText(f, "one two three four", 40.0f, 1.5f, MeasureLine(f, "three", 40.0f), l);
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_FLOAT_EQ(l.lineHeight, 1.5f * f.LineHeight(40.0f));
    // Going from four lines to one needs no new memory, so an unchanged data pointer shows that
    // the vector kept its buffer.
    const auto* storage = l.lines.data();
    LayoutText(f, "five six", 40.0f, 1.0f, kNoWrap, l);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.lines.data(), storage);
    EXPECT_EQ(l.width, l.lines[0].width);
}

}  // namespace
}  // namespace tp
