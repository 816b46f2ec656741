/*
 * Turns the bytes of a TrueType file into a font whose metrics are stored per unit of em size, so
 * a query only multiplies by the wanted size. Loading from disk reads the bytes and hands them to
 * the same path as fonts already in memory: check the tables, initialise stb_truetype, then cache
 * the vertical metrics and ASCII advances. Failures are added to the caller's error list and give
 * null. Text reaches the per-codepoint queries through a separate UTF-8 decoder that keeps no
 * state beyond the caller's index.
 */
#include "engine/ui/Font.h"

// The implementation is compiled once, in platform/render/StbLibraries.cpp.
#include <stb/stb_truetype.h>

#include "engine/content/BoundedFile.h"
#include "engine/ui/TrueTypeCheck.h"

namespace tp {

struct Font::Impl {
    stbtt_fontinfo info{};
    float emScale = 0.0f;  // em size 1 per font unit
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& diskPath, const std::string& shownName,
                                       ContentErrors& errors) {
    std::string text;
    if (std::string wrong = ReadBoundedFile(diskPath, kFontFileLimit, text); !wrong.empty()) {
        errors.Add(ContentErrorKind::Unreadable, shownName, "", std::move(wrong));
        return nullptr;
    }
    std::vector<unsigned char> bytes(text.begin(), text.end());
    return FromBytes(std::move(bytes), shownName, errors);
}

std::shared_ptr<const Font> Font::FromBytes(std::vector<unsigned char> bytes,
                                            const std::string& shownName, ContentErrors& errors) {
    const auto fail = [&] {
        errors.Add(ContentErrorKind::WrongType, shownName, "", "not a TrueType font");
        return nullptr;
    };
    // stb_truetype trusts every offset inside the file: check them all first.
    if (std::string wrong = CheckTrueType(bytes); !wrong.empty()) {
        errors.Add(ContentErrorKind::WrongType, shownName, "",
                   "not a usable TrueType font: " + wrong);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<Font> font(new Font());
    font->name_ = shownName;
    // stbtt_fontinfo keeps a pointer into this buffer, so the bytes must be in their final place
    // before stbtt_InitFont and stay unchanged while the font lives.
    font->bytes_ = std::move(bytes);
    Impl& impl = *font->impl_;
    if (!stbtt_InitFont(&impl.info, font->bytes_.data(), 0)) return fail();
    impl.emScale = stbtt_ScaleForMappingEmToPixels(&impl.info, 1.0f);
    // Written as a negation so that NaN is rejected along with zero and negative scales.
    if (!(impl.emScale > 0.0f)) return fail();
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * impl.emScale;
    // stb_truetype gives the descent as a negative y below the baseline; the sign is flipped to
    // store a distance.
    font->descent_ = static_cast<float>(-descent) * impl.emScale;
    font->lineHeight_ = static_cast<float>(ascent - descent + lineGap) * impl.emScale;
    for (int c = 0; c < 128; ++c) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl.info, c, &advance, &bearing);
        font->asciiAdvance_[c] = static_cast<float>(advance) * impl.emScale;
    }
    return font;
}

float Font::Advance(char32_t codepoint, float size) const {
    // The table filled at load spares ASCII text the glyph lookup.
    if (codepoint < 128) return asciiAdvance_[codepoint] * size;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * impl_->emScale * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    const int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                static_cast<int>(right));
    return static_cast<float>(k) * impl_->emScale * size;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

bool NextCodepoint(std::string_view text, std::size_t& i, char32_t& codepoint) {
    if (i >= text.size()) return false;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    // Malformed input reads as one replacement character per byte, so a bad file still lays out.
    const auto bad = [&] {
        codepoint = 0xFFFD;
        // Only the lead byte is skipped, so in E2 41 42 the E2 becomes a replacement and the 41
        // still reads as 'A'.
        ++i;
        return true;
    };
    if (b0 < 0x80) {
        codepoint = b0;
        ++i;
        return true;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t least = 0;  // smallest value the sequence length may carry (no overlong forms)
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        least = 0x10000;
    } else {
        return bad();
    }
    // The index of the sequence's last byte must lie inside the text; this keeps the loop below
    // from reading past a truncated end.
    if (i + extra >= text.size()) return bad();
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return bad();
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad();
    codepoint = cp;
    i += extra + 1;
    return true;
}

}  // namespace tp
