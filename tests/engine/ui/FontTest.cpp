/*
 * Loads the shipped DejaVu Sans and copies of it broken on purpose, and checks metrics, error
 * reports and UTF-8 decoding. A load gives either a font or a null result with the reason in the
 * ContentErrors passed in, so the tests look at both. The damage tests find a table through the
 * font's directory, overwrite bytes in a memory copy and hand that to FromBytes; the file on disk
 * is not written.
 */
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tp {
namespace {

const std::string kFont = std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf";

// A file that can't be opened gives an empty vector, not an error, so the caller asserts a minimum
// size before using the bytes.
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
        EXPECT_FALSE(Font::Load(kFont + ".missing", "fonts/missing.ttf", errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.all()[0].kind, ContentErrorKind::Unreadable);
        // The report carries the name given as the second argument, not the path that was opened.
        EXPECT_EQ(errors.all()[0].file, "fonts/missing.ttf");
    }
    const std::vector<unsigned char> real = ReadBytes(kFont);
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
    // A byte that doesn't begin a valid sequence yields U+FFFD and decoding resumes at the very
    // next byte, so a final E2 82 gives two of them and the surrogate ED A0 80 gives three. The
    // literal "\x80" "b" is split because the hex escape would otherwise take in the b.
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
        std::size_t i = 0;
        char32_t cp = 0;
        while (NextCodepoint(c.bytes, i, cp)) got.push_back(cp);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

std::vector<unsigned char> ShippedRegular() {
    std::ifstream in(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where a table lies in the file, by its tag.
std::pair<std::size_t, std::size_t> TableOf(const std::vector<unsigned char>& f, const char* tag) {
    // Numbers in a TrueType file are big-endian, here and in u32 below.
    const std::size_t tables = (std::size_t{f[4]} << 8) | f[5];
    auto u32 = [&](std::size_t o) {
        return (std::size_t{f[o]} << 24) | (std::size_t{f[o + 1]} << 16) |
               (std::size_t{f[o + 2]} << 8) | f[o + 3];
    };
    // The directory starts at byte 12 with 16 bytes per table: tag, checksum, offset, length.
    // Record 2 starts at 44, so its offset is at 52 and its length at 56.
    for (std::size_t t = 0; t < tables; ++t)
        if (std::equal(tag, tag + 4, f.begin() + static_cast<std::ptrdiff_t>(12 + 16 * t)))
            return {u32(12 + 16 * t + 8), u32(12 + 16 * t + 12)};
    // No such tag. Callers assert a non-zero length before they use the result.
    return {0, 0};
}

// Damaged copies of a real font: each is refused, or loads and lays out text without reading
// outside the file (the sanitizers of the test build catch any read that does).
TEST(Font, DamagedFontsAreRefusedOrReadSafely) {
    const std::vector<unsigned char> good = ShippedRegular();
    ASSERT_GT(good.size(), 1000u);
    // A fixed seed gives the same 400 damaged fonts in each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of this kind of generator repeat after short cycles, so they are dropped.
        return seed >> 8;
    };
    int refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<unsigned char> bad = good;
        const char* tags[] = {"cmap", "loca", "glyf", "hmtx", "hhea",
                              "maxp", "head", "kern", "GPOS"};
        const auto [at, length] = TableOf(good, tags[trial % 9]);
        ASSERT_GT(length, 0u) << tags[trial % 9];
        // A few bytes near the table's start (its counts and offsets) or anywhere in it.
        for (int k = 0; k < 1 + trial % 3; ++k) {
            // Nine trials in a row, one per table, stay within the first 64 bytes, and the next
            // nine range over the whole table: trial 8 hits near the start, trial 9 anywhere.
            const std::size_t span = (trial / 9) % 2 ? length : std::min<std::size_t>(length, 64);
            bad[at + next() % span] = static_cast<unsigned char>(next());
        }
        ContentErrors errors;
        const auto font = Font::FromBytes(bad, "fonts/bad.ttf", errors);
        if (!font) {
            ++refused;
            EXPECT_EQ(errors.size(), 1u);
            continue;
        }
        // A NaN or infinity from one glyph or pair survives the additions, so a single check at
        // the end is enough.
        float width = 0.0f;
        for (char32_t a = 32; a < 127; ++a) {
            width += font->Advance(a, 10.0f);
            for (char32_t b : {U'A', U'V', U'a', U'T', U'o', U'\u00e9'})
                width += font->Kerning(a, b, 10.0f);
            (void)font->HasGlyph(a);
        }
        EXPECT_TRUE(std::isfinite(width));
    }
    EXPECT_GT(refused, 0) << "some damage is found";
    ContentErrors errors;
    // The untouched bytes must load, or the refusals above would prove nothing about the damage.
    EXPECT_TRUE(Font::FromBytes(good, "fonts/good.ttf", errors)) << errors.ToString();
}

TEST(Font, ADamagedTableIsNamed) {
    std::vector<unsigned char> bad = ShippedRegular();
    const auto [at, length] = TableOf(bad, "loca");
    ASSERT_GT(length, 8u);
    // With four-byte entries, bytes 4 to 7 are entry 1, which marks where glyph 0 ends; that is
    // why the message names glyph 0.
    bad[at + 4] = 0xFF;  // a glyph's offset far past the glyph table
    bad[at + 5] = 0xFF;
    bad[at + 6] = 0xFF;
    bad[at + 7] = 0xFF;
    ContentErrors errors;
    EXPECT_FALSE(Font::FromBytes(bad, "content/fonts/bad.ttf", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors.all()[0].ToString(),
        "content/fonts/bad.ttf: not a usable TrueType font: loca: glyph 0 lies outside the glyf "
        "table");
}

}  // namespace
}  // namespace tp
