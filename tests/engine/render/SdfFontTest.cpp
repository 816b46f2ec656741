#include "engine/render/SdfFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/ui/Font.h"

namespace tp {
namespace {

const std::string kFontFile = std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf";

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        font_ = SdfFont::Load(kFontFile, error).release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    const SdfFont& font() const { return *font_; }
    // The atlas byte under a texture coordinate.
    int AtlasAt(glm::vec2 uv) const {
        const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(font().atlasWidth())),
                                 0, font().atlasWidth() - 1);
        const int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(font().atlasHeight())),
                                 0, font().atlasHeight() - 1);
        return font().atlas()[static_cast<std::size_t>(y * font().atlasWidth() + x)];
    }
    static SdfFont* font_;
};
SdfFont* FontTest::font_ = nullptr;

TEST_F(FontTest, WidthsGrowWithTheTextAndScaleWithTheSize) {
    const float narrow = font().Measure("iiii", 32.0f);
    const float wide = font().Measure("WWWW", 32.0f);
    EXPECT_GT(narrow, 0.0f);
    EXPECT_GT(wide, 2.0f * narrow);
    EXPECT_NEAR(font().Measure("Level 12", 64.0f), 2.0f * font().Measure("Level 12", 32.0f), 1e-3f);
    EXPECT_NEAR(font().Measure("Level 12", 32.0f),
                font().Measure("Level ", 32.0f) + font().Measure("12", 32.0f) +
                    font().Kerning(' ', '1') * 32.0f / SdfFont::kBaseSize,
                1e-3f);
    EXPECT_EQ(font().Measure("", 32.0f), 0.0f);
    // The pixel size is the height from descent to ascent.
    EXPECT_NEAR(font().Ascent(40.0f) - font().Descent(40.0f), 40.0f, 0.5f);
    EXPECT_LT(font().Descent(40.0f), 0.0f);
}

TEST_F(FontTest, GlyphsSitOnTheBaselineInsideTheAtlas) {
    const SdfFont::Glyph& cap = font().Find(U'I');
    const SdfFont::Glyph& low = font().Find(U'p');
    EXPECT_GT(cap.size.x, 0.0f);
    EXPECT_GT(cap.advance, 0.0f);
    // 'I' stands on the baseline (up to the field's padding); 'p' hangs below it.
    EXPECT_LT(cap.offset.y, 0.0f);
    EXPECT_GT(cap.offset.y, -10.0f);
    EXPECT_LT(low.offset.y, cap.offset.y - 5.0f);
    EXPECT_GT(cap.offset.y + cap.size.y, 0.6f * font().Ascent(SdfFont::kBaseSize));
    for (char32_t c : {U'I', U'p', U'%', U'0', U'\u00e9'}) {
        const SdfFont::Glyph& g = font().Find(c);
        EXPECT_TRUE(font().Has(c));
        for (glm::vec2 uv : {g.uvMin, g.uvMax}) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
    }
}

TEST_F(FontTest, TheAtlasHoldsADistanceFieldAroundEachGlyph) {
    // 'I' is a bar: its middle is inside (above the outline value), its padded corner outside.
    const SdfFont::Glyph& bar = font().Find(U'I');
    EXPECT_GT(AtlasAt((bar.uvMin + bar.uvMax) * 0.5f), 160);
    EXPECT_LT(AtlasAt(bar.uvMin), 60);
    EXPECT_LT(AtlasAt(bar.uvMax), 60);
    // The blank has no quad.
    EXPECT_EQ(font().Find(U' ').size, glm::vec2(0.0f));
    EXPECT_GT(font().Find(U' ').advance, 0.0f);
}

TEST_F(FontTest, CharactersBeyondTheAtlasDrawAsAQuestionMark) {
    EXPECT_FALSE(font().Has(U'\u4e2d'));
    const SdfFont::Glyph& missing = font().Find(U'\u4e2d');
    const SdfFont::Glyph& question = font().Find(U'?');
    EXPECT_EQ(missing.uvMin, question.uvMin);
    EXPECT_EQ(missing.advance, question.advance);
}

TEST_F(FontTest, FontsHaveDistinctIds) {
    std::string error;
    auto other = SdfFont::Load(kFontFile, error);
    ASSERT_NE(other, nullptr) << error;
    EXPECT_NE(other->id(), font().id());
}

TEST(FontLoad, MissingOrBrokenFilesAreReported) {
    std::string error;
    EXPECT_EQ(SdfFont::Load("no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);
    error.clear();
    EXPECT_EQ(SdfFont::FromMemory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

// Damaged fonts kept from fuzzing and from reading what stb_truetype trusts: each read out of
// bounds, asserted, overflowed or ran for minutes before. The HUD's loader refuses the font,
// or (for a font only too big or too detailed to bake) the baker does; each says what is wrong.
TEST(FontLoad, DamagedFontsAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* file;
        bool hudLoads;  // sound for metrics, refused only by the baker
        const char* error;
    };
    const Case cases[] = {
        {"cmap-format0-length-past-end", false, "cmap: the format 0 subtable runs past"},
        {"cmap-format4-overlapping-segments", false, "segments out of order or overlapping"},
        {"composite-by-point-numbers", false, "glyph 2: it places a component by point numbers"},
        {"composite-chain-17-deep", false, "its components nest more than 16 deep"},
        {"composite-doubling", false, "more than 65536 points with its components laid out"},
        {"composite-transform-overflows", false, "moved or scaled outside the coordinate range"},
        {"glyf-at-offset-0-reads-cff", false, "its table 'glyf' overlaps the table directory"},
        {"glyph-box-inverted", false, "glyph 1: its bounding box is upside down"},
        {"hhea-zero-height", false, "hhea: its ascent is not above its descent"},
        {"one-off-curve-point-contour", false, "a contour of a single off-curve point"},
        {"table-past-the-end-of-the-file", false, "its table 'GDEF' runs past the end"},
        {"glyph-too-detailed-to-bake", true, "its glyphs are too detailed to bake"},
        {"glyph-wider-than-atlas", true, "the glyph of '0' is 31470x1021 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(
            std::string(TP_SOURCE_DIR) + "/tests/fuzz/corpus/regressions/font/" + c.file,
            std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        ContentErrors errors;
        const auto hud = Font::FromBytes({bytes.begin(), bytes.end()}, "fonts/bad.ttf", errors);
        EXPECT_EQ(hud != nullptr, c.hudLoads) << errors.ToString();
        if (!c.hudLoads) {
            EXPECT_NE(errors.ToString().find(c.error), std::string::npos) << errors.ToString();
        }
        std::string error;
        EXPECT_EQ(SdfFont::FromMemory(bytes, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The small subsets the font fuzzer starts from are sound: they load and bake, so fuzzing
// reaches the baker and both kinds of kerning.
TEST(FontLoad, TheFuzzSeedFontsLoadAndBake) {
    for (const char* file : {"dejavu-bake-gpos.ttf", "dejavu-bake-kern.ttf"}) {
        SCOPED_TRACE(file);
        std::string error;
        const auto font =
            SdfFont::Load(std::string(TP_SOURCE_DIR) + "/tests/fuzz/corpus/font/" + file, error);
        ASSERT_NE(font, nullptr) << error;
        EXPECT_TRUE(font->Has(U'\u00e9'));  // a composite glyph
        EXPECT_LT(font->Kerning(U'A', U'V'), 0.0f);
    }
}

struct Utf8Case {
    const char* text;
    std::vector<char32_t> codepoints;
};

TEST(FontUtf8, DecodesCodePointsAndReplacesMalformedBytes) {
    const Utf8Case cases[] = {
        {"Ab", {U'A', U'b'}},
        {"\xc3\xa9t\xc3\xa9", {U'\u00e9', U't', U'\u00e9'}},
        {"\xe2\x82\xac", {U'\u20ac'}},
        {"\xf0\x9f\x98\x80", {U'\U0001F600'}},
        {"\xc3", {U'\uFFFD'}},                 // cut short
        {"\xe2\x82", {U'\uFFFD', U'\uFFFD'}},  // cut short, then a stray continuation byte
        {"\x80x", {U'\uFFFD', U'x'}},          // stray continuation byte
        {"\xc3(", {U'\uFFFD', U'('}},          // not continued
    };
    for (const Utf8Case& c : cases) {
        std::vector<char32_t> got;
        const std::string_view text(c.text);
        for (std::size_t pos = 0; pos < text.size();)
            got.push_back(SdfFont::NextCodepoint(text, pos));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

}  // namespace
}  // namespace tp
