/*
 * Turns the bytes of a TrueType font into one atlas of signed distance fields and a table of glyph
 * metrics, then answers layout questions from them. The three factories end in Bake, which checks
 * the font, reads its vertical metrics, and either takes glyphs and atlas from a cache file or
 * renders, packs and saves them. The tables are indexed by slot, which SlotOf finds from a code
 * point. The font bytes stay in Impl afterwards, because Kerning still reads them, also when the
 * atlas came from the cache.
 */
#include "engine/render/SdfFont.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <stb/stb_truetype.h>

#include "engine/content/BoundedFile.h"
#include "engine/ui/Font.h"
#include "engine/ui/TrueTypeCheck.h"

namespace tp {

namespace {

// Distance-field padding around each glyph, base pixels; the field spans ±kPadding.
constexpr int kPadding = 6;
// The width is fixed and only the height grows with the glyphs; ReadCache turns down a file of
// another width.
constexpr int kAtlasWidth = 1024;
constexpr char32_t kLastCodepoint = 255;
// Beyond Latin-1, the few symbols the game draws (the stars of a win), in slots after 255.
constexpr char32_t kExtraCodepoints[] = {U'\u2605', U'\u2606'};
// 255 + 1 + 2 = 258 slots. SlotOf also returns this number for a character without a slot, so
// callers compare before indexing.
constexpr std::size_t kSlots = kLastCodepoint + 1 + std::size(kExtraCodepoints);

// The slot of a code point in the glyph tables, or kSlots when it has none.
std::size_t SlotOf(char32_t c) {
    if (c <= kLastCodepoint) return c;
    for (std::size_t i = 0; i < std::size(kExtraCodepoints); ++i)
        if (kExtraCodepoints[i] == c) return kLastCodepoint + 1 + i;
    return kSlots;
}

// The inverse of SlotOf, for slots below kSlots: 65 gives 'A', 256 gives U+2605 and 257 gives
// U+2606.
char32_t CodepointOf(std::size_t slot) {
    return slot <= kLastCodepoint ? static_cast<char32_t>(slot)
                                  : kExtraCodepoints[slot - kLastCodepoint - 1];
}
// Baking is bounded whatever the font: each glyph's field fits the atlas's width with room to
// spare, and the fields' samples times the outline's edges (the work of a distance field) stay
// within a few times what the shipped fonts need (6 to 7 million each).
constexpr int kMaxGlyphPixels = 4 * static_cast<int>(SdfFont::kBaseSize);
constexpr double kMaxBakeWork = 16e6;

// Starts at 1, so no font takes the 0 that an unused Renderer::FontTexture holds. Atomic, so fonts
// made on several threads still get different ids.
std::atomic<std::uint64_t> gNextFontId{1};

bool Baked(char32_t c) {
    return (c >= 32 && c <= 126) || (c >= 160 && c <= kLastCodepoint) || SlotOf(c) < kSlots;
}

// Cache files: this tag, the key, the atlas size, then per code point its glyph (nine floats)
// and whether the font has it, then the atlas. Written and read on one machine, so in its own
// byte order. A new layout takes a new tag.
// Far above what the largest atlas a cache holds takes (1024 x 8192 bytes).
constexpr FileLimit kFontCacheFileLimit{16u << 20, "font caches"};
// Exactly eight characters with no terminating zero, so sizeof is the number of bytes written and
// compared.
constexpr char kCacheTag[8] = {'t', 'p', 's', 'd', 'f', ' ', '1', '\n'};

// FNV-1a over the font's bytes and every setting that shapes the atlas, so a change of font,
// of sizes or of the glyph range names another file.
std::uint64_t CacheKey(const std::vector<std::uint8_t>& ttf) {
    // Each byte is xored in and the product wraps at 64 bits, which is defined for unsigned
    // numbers.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const float base = SdfFont::kBaseSize;
    const int settings[3] = {kPadding, kAtlasWidth, static_cast<int>(kSlots)};
    mix(&base, sizeof(base));
    mix(settings, sizeof(settings));
    mix(ttf.data(), ttf.size());
    return h;
}

// The 16 digits sit at positions 7 to 22 and are filled from the last one back, lowest four bits
// first. A key ending in 0x2a puts 'a' at 22 and '2' at 21.
std::filesystem::path CacheFileOf(const std::filesystem::path& folder, std::uint64_t key) {
    static const char* const kHex = "0123456789abcdef";
    std::string name = "glyphs-0000000000000000.sdf";
    for (int i = 0; i < 16; ++i, key >>= 4) name[22 - i] = kHex[key & 15u];
    return folder / name;
}

// Names a character for an error message: 'A' in quotes, but a space as U+0020, since it would not
// show.
std::string Named(char32_t c) {
    if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    return hex;
}

// What makes the font too large or too detailed to bake at `scale`, or "".
std::string CheckBakeWork(const stbtt_fontinfo& info, float scale) {
    // Walks the same slots as Bake but renders nothing, so a costly font is refused before the
    // costly part starts.
    double work = 0.0;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const char32_t c = CodepointOf(slot);
        if (!Baked(c)) continue;
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        if (glyph == 0) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        if (x0 == x1 || y0 == y1) continue;  // a blank: no field
        // Padding goes on both sides, so a 20x30 box makes a 32x42 field.
        const int width = x1 - x0 + 2 * kPadding, height = y1 - y0 + 2 * kPadding;
        if (width > kMaxGlyphPixels || height > kMaxGlyphPixels)
            return "the glyph of " + Named(c) + " is " + std::to_string(width) + "x" +
                   std::to_string(height) + " pixels at the base size, more than " +
                   std::to_string(kMaxGlyphPixels) + " a side";
        stbtt_vertex* vertices = nullptr;
        // Only the number of outline vertices is wanted, so the outline is freed at once. A 32x42
        // field with 20 of them adds 26,880 to the work.
        const int edges = stbtt_GetGlyphShape(&info, glyph, &vertices);
        stbtt_FreeShape(&info, vertices);
        work += static_cast<double>(width) * height * edges;
        if (work > kMaxBakeWork) break;
    }
    if (work > kMaxBakeWork)
        return "its glyphs are too detailed to bake: more than " +
               std::to_string(std::lround(kMaxBakeWork / 1e6)) +
               " million field samples by outline edges";
    return {};
}

}  // namespace

// stb_truetype's info keeps a pointer into `ttf`, so those bytes must not change or move once Bake
// has called stbtt_InitFont.
struct SdfFont::Impl {
    std::vector<std::uint8_t> ttf;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to base pixels
};

SdfFont::SdfFont() : impl_(std::make_unique<Impl>()), id_(gNextFontId++) {}
// Defined here because the unique_ptr can only delete Impl where its type is complete.
SdfFont::~SdfFont() = default;

// ReadBoundedFile answers with what went wrong, or an empty string on success. Errors from either
// step come back with the path in front.
std::unique_ptr<SdfFont> SdfFont::Load(const std::string& path, std::string& error,
                                       const std::filesystem::path& cacheFolder) {
    std::string text;
    if (std::string wrong = ReadBoundedFile(path, kFontFileLimit, text); !wrong.empty()) {
        error = "font " + path + " " + wrong;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    auto font = FromMemory(std::move(bytes), error, cacheFolder);
    if (!font) error = path + ": " + error;
    return font;
}

std::unique_ptr<SdfFont> SdfFont::FromMemory(std::vector<std::uint8_t> ttf, std::string& error,
                                             const std::filesystem::path& cacheFolder) {
    // The constructor is private, out of reach of make_unique, hence the plain new.
    std::unique_ptr<SdfFont> font(new SdfFont());
    font->impl_->ttf = std::move(ttf);
    if (!font->Bake(error, cacheFolder, false)) return nullptr;
    return font;
}

// The bytes are copied, so the new font does not depend on how long `layoutFont` lives. Passing
// true to Bake skips CheckTrueType only; the other checks still run.
std::unique_ptr<SdfFont> SdfFont::FromFont(const Font& layoutFont, std::string& error,
                                           const std::filesystem::path& cacheFolder) {
    std::unique_ptr<SdfFont> font(new SdfFont());
    const std::vector<unsigned char>& bytes = layoutFont.bytes();
    font->impl_->ttf.assign(bytes.begin(), bytes.end());
    if (!font->Bake(error, cacheFolder, true)) return nullptr;
    return font;
}

std::filesystem::path SdfFont::CacheFile(const std::filesystem::path& folder,
                                         const std::vector<std::uint8_t>& ttf) {
    return CacheFileOf(folder, CacheKey(ttf));
}

// Everything is read into locals and moved into the members after the last check, so a false
// return leaves the font untouched and Bake can go on to render it.
bool SdfFont::ReadCache(const std::filesystem::path& file, std::uint64_t key) {
    std::string bytes;
    if (!ReadBoundedFile(file.string(), kFontCacheFileLimit, bytes).empty()) return false;
    std::istringstream in(std::move(bytes));
    char tag[sizeof(kCacheTag)] = {};
    std::uint64_t stored = 0;
    std::int32_t size[2] = {0, 0};
    in.read(tag, sizeof(tag));
    in.read(reinterpret_cast<char*>(&stored), sizeof(stored));
    in.read(reinterpret_cast<char*>(size), sizeof(size));
    // The height is checked before it sizes an allocation: at most 1024 x 8192 bytes are set aside
    // for the atlas.
    if (!in || std::memcmp(tag, kCacheTag, sizeof(tag)) != 0 || stored != key ||
        size[0] != kAtlasWidth || size[1] < 64 || size[1] > 8192)
        return false;
    std::vector<Glyph> glyphs(kSlots);
    std::vector<bool> present(kSlots);
    for (std::size_t c = 0; c < glyphs.size(); ++c) {
        // 37 bytes a slot, in the field order WriteCache uses; the two must change together, with
        // a new tag.
        float f[9];
        char has = 0;
        in.read(reinterpret_cast<char*>(f), sizeof(f));
        in.read(&has, 1);
        glyphs[c] = Glyph{{f[0], f[1]}, {f[2], f[3]}, {f[4], f[5]}, {f[6], f[7]}, f[8]};
        present[c] = has != 0;
    }
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(size[0]) *
                                    static_cast<std::size_t>(size[1]));
    in.read(reinterpret_cast<char*>(atlas.data()), static_cast<std::streamsize>(atlas.size()));
    // Cut short or too long: not a file this code wrote whole.
    if (!in || in.peek() != std::istringstream::traits_type::eof() || !present['?']) return false;
    // '?' is known to be present by now, which Find and Kerning count on for their fallback.
    glyphs_ = std::move(glyphs);
    present_ = std::move(present);
    atlas_ = std::move(atlas);
    atlasWidth_ = size[0];
    atlasHeight_ = size[1];
    return true;
}

// A failed write is not reported to the caller: the glyphs in memory are complete without the
// file.
void SdfFont::WriteCache(const std::filesystem::path& file, std::uint64_t key) const {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed, so a reader never sees half a file, even with two games
    // starting at once.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock and the font id keep writers apart, and staying in the target's folder lets the
    // rename work within one file system.
    const std::filesystem::path part =
        file.string() + "." + std::to_string(stamp) + "-" + std::to_string(id_) + ".part";
    {
        // The enclosing block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::int32_t size[2] = {atlasWidth_, atlasHeight_};
        out.write(kCacheTag, sizeof(kCacheTag));
        out.write(reinterpret_cast<const char*>(&key), sizeof(key));
        out.write(reinterpret_cast<const char*>(size), sizeof(size));
        for (std::size_t c = 0; c < glyphs_.size(); ++c) {
            const Glyph& g = glyphs_[c];
            const float f[9] = {g.uvMin.x,  g.uvMin.y, g.uvMax.x, g.uvMax.y, g.offset.x,
                                g.offset.y, g.size.x,  g.size.y,  g.advance};
            const char has = present_[c] ? 1 : 0;
            out.write(reinterpret_cast<const char*>(f), sizeof(f));
            out.write(&has, 1);
        }
        out.write(reinterpret_cast<const char*>(atlas_.data()),
                  static_cast<std::streamsize>(atlas_.size()));
        // A file that could not be opened ends up here too, since writes to a failed stream do
        // nothing. It is closed first because some systems refuse to remove an open file.
        if (!out) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // Replaces a file already there. With two writers the last one wins, and both baked from the
    // same key.
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

// The order matters: the font info, scale, ascent and descent are not in the cache file, so they
// are set before ReadCache may end the work early.
bool SdfFont::Bake(std::string& error, const std::filesystem::path& cacheFolder, bool checked) {
    Impl& impl = *impl_;
    if (std::string wrong = checked ? std::string() : CheckTrueType(impl.ttf); !wrong.empty()) {
        error = "not a usable TrueType font: " + wrong;
        return false;
    }
    // Index 0 is the first font of a collection, or the font itself in a plain file; a negative
    // offset means neither was recognised.
    const int offset = stbtt_GetFontOffsetForIndex(impl.ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.ttf.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    // '?' stands in for every character the font lacks, so a font without it is refused.
    if (stbtt_FindGlyphIndex(&impl.info, '?') == 0) {
        error = "the font has no '?'";
        return false;
    }
    // Scales ascent minus descent to 48 pixels. With 1500 and -500 font units the scale is 0.024,
    // giving an ascent of 36 and a descent of -12.
    impl.scale = stbtt_ScaleForPixelHeight(&impl.info, kBaseSize);
    if (std::string wrong = CheckBakeWork(impl.info, impl.scale); !wrong.empty()) {
        error = "not a usable font: " + wrong;
        return false;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * impl.scale;
    descent_ = static_cast<float>(descent) * impl.scale;
    // Without a cache folder the bytes are not hashed, and the empty path turns off both the read
    // and the write below.
    const std::uint64_t key = cacheFolder.empty() ? 0 : CacheKey(impl.ttf);
    const std::filesystem::path cacheFile =
        cacheFolder.empty() ? std::filesystem::path() : CacheFileOf(cacheFolder, key);
    if (!cacheFile.empty() && ReadCache(cacheFile, key)) {
        fromCache_ = true;
        return true;
    }

    // `pixels` is allocated by stb_truetype and freed in the copy loop below, once its rows are in
    // the atlas.
    struct Bitmap {
        char32_t codepoint;
        int width, height, xoff, yoff;
        unsigned char* pixels;
        int x = 0, y = 0;  // place in the atlas
    };
    std::vector<Bitmap> bitmaps;
    glyphs_.assign(kSlots, Glyph{});
    present_.assign(kSlots, false);
    const unsigned char onEdge = 128;
    // The stored value falls by 128 / 6, about 21.3, per pixel outward: 128 on the outline, 64 at
    // three pixels outside, 0 at the full padding.
    const float distanceScale = 128.0f / static_cast<float>(kPadding);
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const char32_t c = CodepointOf(slot);
        if (!Baked(c)) continue;
        if (stbtt_FindGlyphIndex(&impl.info, static_cast<int>(c)) == 0) continue;
        // Set before a field is asked for, so a space counts as present: it keeps its advance,
        // gets no bitmap and its quad size stays 0.
        present_[slot] = true;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl.info, static_cast<int>(c), &advance, &bearing);
        glyphs_[slot].advance = static_cast<float>(advance) * impl.scale;
        Bitmap b{c, 0, 0, 0, 0, nullptr};
        b.pixels =
            stbtt_GetCodepointSDF(&impl.info, impl.scale, static_cast<int>(c), kPadding, onEdge,
                                  distanceScale, &b.width, &b.height, &b.xoff, &b.yoff);
        if (b.pixels) bitmaps.push_back(b);
    }

    // Shelf packing, tallest first, one texel of air between glyphs.
    std::sort(bitmaps.begin(), bitmaps.end(), [](const Bitmap& a, const Bitmap& b) {
        // The code point breaks ties, so equal heights always pack in the same order; std::sort
        // alone does not promise that.
        return a.height != b.height ? a.height > b.height : a.codepoint < b.codepoint;
    });
    int x = 1, y = 1, shelf = 0;
    for (Bitmap& b : bitmaps) {
        // At x = 1000 a glyph 30 wide would need 1031 texels, so it opens a new shelf below the
        // tallest glyph of this one. CheckBakeWork's limit of 192 pixels a side keeps any glyph
        // narrower than a shelf.
        if (x + b.width + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    // Doubles from 64 until the last shelf and its border fit: y = 300 with a shelf of 50 needs
    // 351 rows and gets 512.
    int height = 64;
    while (height < y + shelf + 1) height *= 2;
    atlasWidth_ = kAtlasWidth;
    atlasHeight_ = height;
    atlas_.assign(static_cast<std::size_t>(atlasWidth_) * static_cast<std::size_t>(atlasHeight_),
                  0);
    const float w = static_cast<float>(atlasWidth_);
    const float h = static_cast<float>(atlasHeight_);
    for (Bitmap& b : bitmaps) {
        for (int row = 0; row < b.height; ++row)
            std::memcpy(&atlas_[static_cast<std::size_t>(b.y + row) *
                                    static_cast<std::size_t>(atlasWidth_) +
                                static_cast<std::size_t>(b.x)],
                        b.pixels + row * b.width, static_cast<std::size_t>(b.width));
        // With yoff = -40 and height = 46 the field ends 6 rows below the baseline, so offset.y
        // becomes -6.
        Glyph& g = glyphs_[SlotOf(b.codepoint)];
        // Bitmap rows run top-down from the glyph's top; the quad is y up.
        g.offset = {static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.height)};
        g.size = {static_cast<float>(b.width), static_cast<float>(b.height)};
        // uvMin is the bottom-left corner on screen, but atlas rows run downward, so uvMin.y is
        // larger than uvMax.y.
        g.uvMin = {static_cast<float>(b.x) / w, static_cast<float>(b.y + b.height) / h};
        g.uvMax = {static_cast<float>(b.x + b.width) / w, static_cast<float>(b.y) / h};
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    if (!cacheFile.empty()) WriteCache(cacheFile, key);
    return true;
}

// The size test covers both characters without a slot, for which SlotOf gives kSlots, and a font
// whose tables are still empty.
bool SdfFont::Has(char32_t c) const {
    const std::size_t slot = SlotOf(c);
    return slot < present_.size() && present_[slot];
}

const SdfFont::Glyph& SdfFont::Find(char32_t c) const {
    return Has(c) ? glyphs_[SlotOf(c)] : glyphs_['?'];
}

float SdfFont::Kerning(char32_t left, char32_t right) const {
    // The same fallback as Find, so the kerning belongs to the glyphs that are really drawn.
    const char32_t a = Has(left) ? left : U'?';
    const char32_t b = Has(right) ? right : U'?';
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                            static_cast<int>(b))) *
           impl_->scale;
}

// Sums in base pixels and scales once at the end: 96 base pixels at size 24 make 48. Zero in
// `previous` means no character yet, so the first one gets no kerning.
float SdfFont::Measure(std::string_view utf8, float pixelSize) const {
    float pen = 0.0f;
    char32_t previous = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextCodepoint(utf8, pos);
        if (previous) pen += Kerning(previous, c);
        pen += Find(c).advance;
        previous = c;
    }
    return pen * pixelSize / kBaseSize;
}

// `pos` must be inside the text, as its byte is read unchecked. Each return moves `pos` on by at
// least one, so a loop like Measure's ends on malformed text too.
char32_t SdfFont::NextCodepoint(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char first = byte(pos);
    int extra = 0;
    char32_t c = 0;
    if (first < 0x80) {
        ++pos;
        return first;
    } else if ((first & 0xe0) == 0xc0) {
        extra = 1;
        c = first & 0x1f;
    } else if ((first & 0xf0) == 0xe0) {
        extra = 2;
        c = first & 0x0f;
    } else if ((first & 0xf8) == 0xf0) {
        extra = 3;
        c = first & 0x07;
    } else {
        ++pos;
        return U'\uFFFD';
    }
    // pos + extra is the index of the sequence's last byte. When the text ends before it, only the
    // lead byte is consumed.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ++pos;
        return U'\uFFFD';
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        if ((next & 0xc0) != 0x80) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded by
            // itself: C3 41 gives U+FFFD, then 'A'.
            ++pos;
            return U'\uFFFD';
        }
        // Each following byte adds six bits: E2 98 85 gives 0x2, then 0x98, then 0x2605, the
        // filled star.
        c = (c << 6) | (next & 0x3f);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace tp
