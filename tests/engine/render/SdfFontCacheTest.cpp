/*
 * Bakes DejaVu fonts into distance-field atlases with a cache folder and checks when the result
 * comes from disk and when it is baked again. Each test works in its own temporary folder, so the
 * first load there must bake and leave a file that later loads of the same bytes can use.
 * fromCache() tells the two paths apart, and ExpectSameFont checks that they give the same font.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/SdfFont.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

std::vector<std::uint8_t> FontBytes(const char* file) {
    std::ifstream in(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/" + file, std::ios::binary);
    // Stream buffer iterators copy the raw bytes, whitespace included. A file that cannot be
    // opened gives an empty vector, which shows up only when the font is loaded.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Floats are compared exactly, not within a tolerance, because a cached font must return the very
// values that were baked.
void ExpectSameFont(const SdfFont& a, const SdfFont& b) {
    EXPECT_EQ(a.atlasWidth(), b.atlasWidth());
    EXPECT_EQ(a.atlasHeight(), b.atlasHeight());
    EXPECT_TRUE(a.atlas() == b.atlas());
    EXPECT_EQ(a.Ascent(48.0f), b.Ascent(48.0f));
    EXPECT_EQ(a.Descent(48.0f), b.Descent(48.0f));
    // Mismatches are counted, at most one per character, so a broken cache gives one failure
    // instead of hundreds.
    int differing = 0;
    for (char32_t c = 0; c < 300; ++c) {
        const SdfFont::Glyph& ga = a.Find(c);
        const SdfFont::Glyph& gb = b.Find(c);
        differing += a.Has(c) != b.Has(c) || ga.uvMin != gb.uvMin || ga.uvMax != gb.uvMax ||
                     ga.offset != gb.offset || ga.size != gb.size || ga.advance != gb.advance;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(a.Kerning(U'A', U'V'), b.Kerning(U'A', U'V'));
    EXPECT_EQ(a.Measure("Level complete!", 40.0f), b.Measure("Level complete!", 40.0f));
}

// Baked once, the atlas is read back from the cache folder exactly as it was baked.
TEST(SdfFontCache, AnAtlasIsBakedOnceAndReadBackAsBaked) {
    test::TempFolder folder;
    const auto bytes = FontBytes("DejaVuSans.ttf");
    std::string error;
    auto baked = SdfFont::FromMemory(bytes, error, folder.path());
    ASSERT_NE(baked, nullptr) << error;
    EXPECT_FALSE(baked->fromCache());
    EXPECT_TRUE(std::filesystem::exists(SdfFont::CacheFile(folder.path(), bytes)));
    auto cached = SdfFont::FromMemory(bytes, error, folder.path());
    ASSERT_NE(cached, nullptr) << error;
    EXPECT_TRUE(cached->fromCache());
    ExpectSameFont(*baked, *cached);
    auto uncached = SdfFont::FromMemory(bytes, error);
    ASSERT_NE(uncached, nullptr);
    EXPECT_FALSE(uncached->fromCache()) << "no folder, no cache";
    // This second bake, made without the cache, also shows that baking the same bytes again gives
    // the same result.
    ExpectSameFont(*uncached, *cached);
}

// Another font is another file; a damaged file, or one of other bytes under the same name, is
// baked around and rewritten; a folder that cannot be written only costs the baking.
TEST(SdfFontCache, AnotherFontOrADamagedFileIsBakedAnew) {
    test::TempFolder folder;
    const auto regular = FontBytes("DejaVuSans.ttf");
    const auto bold = FontBytes("DejaVuSans-Bold.ttf");
    const auto file = SdfFont::CacheFile(folder.path(), regular);
    EXPECT_NE(file, SdfFont::CacheFile(folder.path(), bold));
    std::string error;
    ASSERT_NE(SdfFont::FromMemory(regular, error, folder.path()), nullptr);
    auto boldFont = SdfFont::FromMemory(bold, error, folder.path());
    ASSERT_NE(boldFont, nullptr);
    EXPECT_FALSE(boldFont->fromCache());

    // The length of the intact file, taken before any damage; each rewritten file must come back
    // to it.
    const auto size = std::filesystem::file_size(file);
    struct Damage {
        const char* name;
        void (*apply)(const std::filesystem::path&, std::uintmax_t);
    };
    // For a file of n bytes the cases leave n / 2, n + 1 and 0 bytes, or the whole atlas of the
    // bold font under the regular font's name.
    const Damage damages[] = {
        {"cut short", [](const std::filesystem::path& f,
                         std::uintmax_t n) { std::filesystem::resize_file(f, n / 2); }},
        {"one byte more", [](const std::filesystem::path& f,
                             std::uintmax_t) { std::ofstream(f, std::ios::app) << 'x'; }},
        {"another font's atlas",
         [](const std::filesystem::path& f, std::uintmax_t) {
             std::filesystem::copy_file(f.parent_path() / "bold.sdf", f,
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"empty", [](const std::filesystem::path& f,
                     std::uintmax_t) { std::filesystem::resize_file(f, 0); }},
    };
    // Must be in place before the loop, since the third case copies it over the regular font's
    // file.
    std::filesystem::copy_file(SdfFont::CacheFile(folder.path(), bold), folder / "bold.sdf");
    for (const Damage& d : damages) {
        d.apply(file, size);
        auto font = SdfFont::FromMemory(regular, error, folder.path());
        ASSERT_NE(font, nullptr) << d.name;
        EXPECT_FALSE(font->fromCache()) << d.name;
        EXPECT_EQ(std::filesystem::file_size(file), size) << d.name << ": rewritten";
        // Loading from the cache here proves the rewritten file is valid, and it hands the next
        // case an intact file to damage.
        auto again = SdfFont::FromMemory(regular, error, folder.path());
        EXPECT_TRUE(again->fromCache()) << d.name;
        ExpectSameFont(*font, *again);
    }

    // A cache "folder" that is a file.
    auto font = SdfFont::FromMemory(regular, error, file);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_FALSE(font->fromCache());
}

}  // namespace
}  // namespace tp
