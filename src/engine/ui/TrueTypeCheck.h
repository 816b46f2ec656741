#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tp {

// stb_truetype trusts every offset and count inside a font file. This walks what it reads (the
// table directory, head, maxp, hhea, hmtx, the cmap subtable it picks, loca, every glyph of
// glyf with its composite parts, kern and the pair kerning of GPOS) and returns what is wrong,
// or "" when every read stays inside the file.
[[nodiscard]] std::string CheckTrueType(const std::vector<std::uint8_t>& font);

}  // namespace tp
