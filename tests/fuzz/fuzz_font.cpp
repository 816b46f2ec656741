// A font file as the HUD loader reads it (metrics, kerning, glyph lookup) and as the renderer
// bakes it into its distance-field atlas.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/SdfFont.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    ContentErrors errors;
    const auto font =
        Font::FromBytes(std::vector<unsigned char>(data, data + size), "fonts/fuzz.ttf", errors);
    if (font) {
        // The digits, '%' and a few letters and accented ones the HUD's texts use.
        const char32_t sample[] = {U'0', U'1', U'7', U'9', U'%', U' ',  U'A',
                                   U'W', U'a', U'y', U'é', U'ß', 0x20AC};
        float width = 0.0f;
        for (char32_t left : sample) {
            width += font->Advance(left, 40.0f) + (font->HasGlyph(left) ? 1.0f : 0.0f);
            for (char32_t right : sample) width += font->Kerning(left, right, 40.0f);
        }
        (void)width;
    }
    fuzz::Consume(errors);
    std::string error;
    const auto baked = SdfFont::FromMemory(std::vector<std::uint8_t>(data, data + size), error);
    if (baked) (void)baked->Measure("Level 12 100% Ä", 32.0f);
    return 0;
}
