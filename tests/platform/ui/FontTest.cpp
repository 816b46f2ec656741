/*
 * Checks font loading, text measurements and UTF-8 decoding, using one real font from the source
 * tree's content directory. A failed load gives a result that tests false and puts the reason in
 * the ContentErrors passed in, so the cases look at both. The decoding cases need no font.
 */
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tp {
namespace {

const std::string kFont = std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf";

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Font, MetricsScaleWithTheSize) {
    ContentErrors errors;
    auto font = Font::Load(kFont, "fonts/DejaVuSans.ttf", errors);
    ASSERT_TRUE(font) << errors.ToString();
    EXPECT_TRUE(errors.empty());
    EXPECT_GT(font->Ascent(100.0f), 50.0f);
    // Descent is a positive distance below the baseline, so it can be added to the ascent in the
    // next check.
    EXPECT_GT(font->Descent(100.0f), 0.0f);
    EXPECT_GE(font->LineHeight(100.0f), font->Ascent(100.0f) + font->Descent(100.0f));
    EXPECT_FLOAT_EQ(font->Advance('W', 80.0f), 2.0f * font->Advance('W', 40.0f));
    EXPECT_GT(font->Advance('W', 40.0f), font->Advance('i', 40.0f));
    EXPECT_LT(font->Kerning('A', 'V', 40.0f), 0.0f);  // the classic pair sits closer
    EXPECT_TRUE(font->HasGlyph(U'é'));
    EXPECT_FALSE(font->HasGlyph(0x10FFFD));  // a private-use code point
}

TEST(Font, BadFilesAreReportedNotCrashedOn) {
    {
        ContentErrors errors;
        // The error must carry the name given as the second argument, not the path tried on disk.
        EXPECT_FALSE(Font::Load(kFont + ".missing", "fonts/missing.ttf", errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.all()[0].kind, ContentErrorKind::Unreadable);
        EXPECT_EQ(errors.all()[0].file, "fonts/missing.ttf");
    }
    const std::vector<unsigned char> real = ReadBytes(kFont);
    // Stops here if the font could not be read: ReadBytes then returns no bytes, and begin() +
    // 1000 below would run past the end.
    ASSERT_GT(real.size(), 4096u);
    const std::vector<std::vector<unsigned char>> broken = {
        {},
        {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
        std::vector<unsigned char>(real.begin(), real.begin() + 1000),  // cut short
    };
    for (const auto& bytes : broken) {
        ContentErrors errors;
        EXPECT_FALSE(Font::FromBytes(bytes, "fonts/bad.ttf", errors)) << bytes.size() << " bytes";
        EXPECT_TRUE(errors.Has(ContentErrorKind::WrongType)) << bytes.size() << " bytes";
    }
}

TEST(Font, Utf8DecodesOneCodePointAtATime) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A bad sequence costs one U+FFFD per rejected byte, and decoding resumes at the next byte: E2
    // 82 at the end gives two, ED A0 80 gives three. The last literal is split because b is a hex
    // digit and would extend \x80.
    const Case cases[] = {
        {"ascii", "Hi", {U'H', U'i'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"bad continuation", "\xC3(", {0xFFFD, U'('}},
        {"cut short", "a\xE2\x82", {U'a', 0xFFFD, 0xFFFD}},
        {"overlong", "\xC0\x80", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"stray continuation",
         "\x80"
         "b",
         {0xFFFD, U'b'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // The index carries over between calls, so NextCodepoint has to move it past bad bytes
        // too, or the loop would not end.
        std::size_t i = 0;
        char32_t cp = 0;
        while (NextCodepoint(c.bytes, i, cp)) got.push_back(cp);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tp
