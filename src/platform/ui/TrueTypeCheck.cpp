/*
 * Checks the parts of a TrueType file that stb_truetype will read, and returns an empty string or
 * the first problem found. CheckTrueType goes from the table directory to the fixed headers, takes
 * the glyph count from maxp and measures the character map, glyph offsets, outlines and composite
 * parts against it. Kerning tables are optional and come last. The helpers work on Span windows,
 * whose offsets count from the start of the window, and each step relies on the bounds proved by
 * the steps before it.
 */
#include "platform/ui/TrueTypeCheck.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tp {

namespace {

// A window of the file: every read is checked against it.
class Span {
public:
    Span(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Subtracting instead of adding keeps a huge offset or length from wrapping round. With size
    // 100, offset 90 and length 20, it compares 20 with 10 and fails. Length 0 at the very end
    // passes.
    [[nodiscard]] bool Has(std::size_t offset, std::size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // The readers do no bounds check themselves: the caller must have covered the bytes with Has.
    // Numbers are big-endian, so the bytes 01 00 read as 256.
    [[nodiscard]] std::uint8_t U8(std::size_t o) const { return data_[o]; }
    [[nodiscard]] std::uint16_t U16(std::size_t o) const {
        return static_cast<std::uint16_t>((data_[o] << 8) | data_[o + 1]);
    }
    [[nodiscard]] std::int16_t S16(std::size_t o) const {
        return static_cast<std::int16_t>(U16(o));
    }
    [[nodiscard]] std::uint32_t U32(std::size_t o) const {
        // Each high byte is widened before the shift, since a byte of 0x80 or more moved up by 24
        // would not fit an int.
        return (std::uint32_t{data_[o]} << 24) | (std::uint32_t{data_[o + 1]} << 16) |
               (std::uint32_t{data_[o + 2]} << 8) | data_[o + 3];
    }
    // The part [offset, offset + length) as a span of its own; nullopt when it is not inside.
    [[nodiscard]] std::optional<Span> Sub(std::size_t offset, std::size_t length) const {
        if (!Has(offset, length)) return std::nullopt;
        return Span(data_ + offset, length);
    }
    // Everything from the offset to the end, for structures found by an offset alone. An offset
    // equal to the size gives an empty span, on which the next Has for a header fails.
    [[nodiscard]] std::optional<Span> From(std::size_t offset) const {
        if (offset > size_) return std::nullopt;
        return Span(data_ + offset, size_ - offset);
    }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Needs a directory already known to lie inside the file. Records are 16 bytes from offset 12,
// with the table's offset at 8 and its length at 12 within the record; the first record with the
// tag wins.
std::optional<Span> FindTable(const Span& file, const char* tag) {
    const std::size_t tables = file.U16(4);
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t e = 12 + 16 * t;
        bool same = true;
        for (std::size_t k = 0; k < 4; ++k)
            same = same && file.U8(e + k) == static_cast<std::uint8_t>(tag[k]);
        if (same) return file.Sub(file.U32(e + 8), file.U32(e + 12));
    }
    return std::nullopt;
}

// Glyph ids a cmap subtable can give; false when it reads outside itself or gives one too large.
bool CheckCmapSubtable(const Span& s, std::uint32_t glyphs) {
    if (!s.Has(0, 2)) return false;
    const std::uint16_t format = s.U16(0);
    auto glyphOk = [&](std::uint32_t g) { return g < glyphs; };
    switch (format) {
        case 0:
            // Format 0 is a 6-byte header and then one glyph byte for each of 256 codes.
            if (!s.Has(6, 256)) return false;
            for (std::size_t i = 0; i < 256; ++i)
                if (!glyphOk(s.U8(6 + i))) return false;
            return true;
        case 6: {
            if (!s.Has(0, 10)) return false;
            // The first character code of format 6 does not matter here, because the stored ids
            // are checked whatever code leads to them.
            const std::size_t count = s.U16(8);
            if (!s.Has(10, 2 * count)) return false;
            for (std::size_t i = 0; i < count; ++i)
                if (!glyphOk(s.U16(10 + 2 * i))) return false;
            return true;
        }
        case 4: {
            if (!s.Has(0, 14)) return false;
            // The header stores twice the segment count. Four arrays of 2-byte entries, and 2
            // bytes of padding after the first, make up the 8 * segments + 2.
            const std::size_t segments = s.U16(6) / 2;
            if (segments == 0 || !s.Has(14, 8 * segments + 2)) return false;
            // The binary search runs on the header's own search fields: they must be the true ones.
            std::size_t power = 1, log = 0;
            // Finds the largest power of two not above the segment count. Five segments give power
            // 4 and log 2, so the three fields must be 8, 2 and 2.
            while (power * 2 <= segments) {
                power *= 2;
                ++log;
            }
            if (s.U16(8) != 2 * power || s.U16(10) != log || s.U16(12) != 2 * segments - 2 * power)
                return false;
            // With five segments the arrays begin at 14, 26, 36 and 46.
            const std::size_t ends = 14, starts = 14 + 2 * segments + 2,
                              deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
            for (std::size_t k = 0; k < segments; ++k) {
                const std::uint32_t start = s.U16(starts + 2 * k), end = s.U16(ends + 2 * k);
                // Such a segment holds no codes, so it is passed over and not refused.
                if (start > end) continue;
                const std::uint16_t offset = s.U16(ranges + 2 * k);
                // c is wider than 16 bits, so that a segment ending at 0xFFFF still lets the loop
                // finish.
                for (std::uint32_t c = start; c <= end; ++c) {
                    std::uint32_t g;
                    if (offset == 0) {
                        // The sum wraps at 16 bits: code 65 with delta -29 gives glyph 36.
                        g = static_cast<std::uint16_t>(
                            c + static_cast<std::uint32_t>(s.S16(deltas + 2 * k)));
                    } else {
                        // The offset counts from the segment's own entry in the ranges array. With
                        // ranges at 46, k = 1, offset 8 and the third code of the segment, the id
                        // lies at 46 + 2 + 8 + 4 = 60.
                        const std::size_t at = ranges + 2 * k + offset + 2 * (c - start);
                        if (!s.Has(at, 2)) return false;
                        g = s.U16(at);
                    }
                    if (!glyphOk(g)) return false;
                }
            }
            return true;
        }
        case 12:
        case 13: {
            if (!s.Has(0, 16)) return false;
            const std::size_t groups = s.U32(12);
            // The division comes first because 12 * groups could wrap where size_t has 32 bits.
            if (groups > s.size() / 12 || !s.Has(16, 12 * groups)) return false;
            for (std::size_t i = 0; i < groups; ++i) {
                const std::uint32_t start = s.U32(16 + 12 * i), end = s.U32(20 + 12 * i),
                                    glyph = s.U32(24 + 12 * i);
                if (start > end) return false;
                // In format 12 the glyph id rises with the code, so the last id of the group must
                // be known too; format 13 uses one glyph for the whole group. With 100 glyphs and
                // first glyph 90, a group of ten codes ends at 99 and passes, while eleven fail.
                // glyphOk runs first, so the subtraction cannot wrap.
                if (format == 12 ? !glyphOk(glyph) || end - start >= glyphs - glyph
                                 : !glyphOk(glyph))
                    return false;
            }
            return true;
        }
        default:
            return false;  // formats stb_truetype does not read (or asserts on)
    }
}

// One glyph's outline data: points, flags and coordinates inside it; composite parts known.
bool CheckGlyph(const Span& g, std::uint32_t glyphs, std::vector<std::uint16_t>& parts) {
    // No data means a glyph without an outline, such as a space.
    if (g.size() == 0) return true;
    if (!g.Has(0, 10)) return false;
    const std::int16_t contours = g.S16(0);
    if (contours > 0) {
        const std::size_t n = static_cast<std::size_t>(contours);
        if (!g.Has(10, 2 * n + 2)) return false;
        // End points must rise strictly, which also makes the last one the highest point index.
        for (std::size_t k = 1; k < n; ++k)
            if (g.U16(10 + 2 * k) <= g.U16(8 + 2 * k)) return false;
        // Two contours ending at points 3 and 7 make 8 points.
        const std::size_t points = std::size_t{g.U16(8 + 2 * n)} + 1;
        // Steps over the instructions: two contours and 5 instruction bytes put the flags at 10 +
        // 4 + 2 + 5 = 21. The sum may pass the end, which the first Has in the loop catches, as
        // there is at least one point.
        std::size_t at = 10 + 2 * n + 2 + g.U16(10 + 2 * n);
        // Flags, with repeats, then x and y: one byte for a short coordinate, two unless the
        // flag says "same as before".
        std::vector<std::uint8_t> flags;
        flags.reserve(points);
        while (flags.size() < points) {
            if (!g.Has(at, 1)) return false;
            const std::uint8_t flag = g.U8(at++);
            std::size_t repeat = 1;
            // Bit 8 says that the next byte holds the number of extra copies of this flag. Copies
            // beyond the point count are dropped below.
            if (flag & 8) {
                if (!g.Has(at, 1)) return false;
                repeat += g.U8(at++);
            }
            for (std::size_t r = 0; r < repeat && flags.size() < points; ++r) flags.push_back(flag);
        }
        std::size_t coordinates = 0;
        for (const std::uint8_t f : flags) {
            // A flag with only bit 2 set takes one byte for x and two for y.
            coordinates += (f & 2) ? 1 : (f & 16) ? 0 : 2;
            coordinates += (f & 4) ? 1 : (f & 32) ? 0 : 2;
        }
        return g.Has(at, coordinates);
    }
    if (contours < 0) {
        std::size_t at = 10;
        for (;;) {
            if (!g.Has(at, 4)) return false;
            // Each part has flags, a glyph id, two arguments of a byte or a word each, and perhaps
            // a scale of 2, 4 or 8 bytes. Bit 0x20 announces another part. Flags 0x21 at offset 10
            // take 8 bytes and put the next part at 18. Since the position grows on every turn,
            // the loop must end at the last part or at the end of the data.
            const std::uint16_t flags = g.U16(at);
            const std::uint16_t part = g.U16(at + 2);
            if (part >= glyphs) return false;
            // Only ids below the glyph count get here, so CheckTrueType can use them as indices.
            parts.push_back(part);
            at += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!g.Has(0, at)) return false;
            if (!(flags & 0x20)) return true;
        }
    }
    return true;
}

// The largest coverage index a coverage table gives, or nullopt when it reads outside itself.
// stb_truetype reads the pair set of that index before it compares it with the count.
std::optional<std::size_t> CoverageSpan(const Span& c) {
    if (!c.Has(0, 4)) return std::nullopt;
    const std::size_t count = c.U16(2);
    // The result is one past the largest index, so a caller can loop below it. A range of glyphs
    // 10 to 14 that starts at index 3 covers indices 3 to 7 and gives 8.
    std::size_t most = 0;
    if (c.U16(0) == 1) {
        if (!c.Has(4, 2 * count)) return std::nullopt;
        return count;
    }
    if (c.U16(0) == 2) {
        if (!c.Has(4, 6 * count)) return std::nullopt;
        for (std::size_t r = 0; r < count; ++r) {
            const std::size_t at = 4 + 6 * r;
            if (c.U16(at + 2) >= c.U16(at))
                most = std::max<std::size_t>(most, c.U16(at + 4) + c.U16(at + 2) - c.U16(at) + 1);
        }
        return most;
    }
    return 0;  // a format stb_truetype skips
}

// Checks that the array announced by the header fits: 2 bytes for each glyph in format 1, 6 for
// each range in format 2. Other formats have no array to measure here.
bool ClassDefOk(const Span& c) {
    if (!c.Has(0, 2)) return false;
    if (c.U16(0) == 1) return c.Has(0, 6) && c.Has(6, 2 * std::size_t{c.U16(4)});
    if (c.U16(0) == 2) return c.Has(0, 4) && c.Has(4, 6 * std::size_t{c.U16(2)});
    return true;
}

// Follows the offsets from lookup list to lookup, subtable, coverage and pair sets. Each offset
// counts from the start of its parent, so each level gets its own span, which runs to the end of
// the table because these structures do not state their full length.
std::string CheckPairKerning(const Span& gpos) {
    if (!gpos.Has(0, 10)) return "bad GPOS table";
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return {};  // stb_truetype reads no other version
    const auto list = gpos.From(gpos.U16(8));
    if (!list || !list->Has(0, 2) || !list->Has(2, 2 * std::size_t{list->U16(0)}))
        return "bad GPOS table";
    for (std::size_t i = 0; i < list->U16(0); ++i) {
        const auto lookup = list->From(list->U16(2 + 2 * i));
        if (!lookup || !lookup->Has(0, 6) || !lookup->Has(6, 2 * std::size_t{lookup->U16(4)}))
            return "bad GPOS table";
        // Only lookups of type 2, pair adjustment, are followed further.
        if (lookup->U16(0) != 2) continue;
        for (std::size_t k = 0; k < lookup->U16(4); ++k) {
            const auto table = lookup->From(lookup->U16(6 + 2 * k));
            if (!table || !table->Has(0, 8)) return "bad GPOS table";
            const auto coverage = table->From(table->U16(2));
            const auto indices = coverage ? CoverageSpan(*coverage) : std::nullopt;
            if (!indices) return "bad GPOS table";
            // Value formats 4 and 0 mean one 2-byte advance for the first glyph and nothing for
            // the second; the record sizes below depend on that. The coverage is checked before
            // this skip.
            if (table->U16(4) != 4 || table->U16(6) != 0) continue;
            if (table->U16(0) == 1) {
                if (!table->Has(8, 2) || !table->Has(10, 2 * *indices)) return "bad GPOS table";
                // Runs over the coverage indices and not the pair set count. Beyond that count
                // only the set's leading number has to be readable; within it, all of its 4-byte
                // pair records must fit.
                for (std::size_t ci = 0; ci < *indices; ++ci) {
                    const auto pairs = table->From(table->U16(10 + 2 * ci));
                    if (!pairs || !pairs->Has(0, 2)) return "bad GPOS table";
                    if (ci < table->U16(8) && !pairs->Has(2, 4 * std::size_t{pairs->U16(0)}))
                        return "bad GPOS table";
                }
            } else if (table->U16(0) == 2) {
                if (!table->Has(0, 16)) return "bad GPOS table";
                const auto class1 = table->From(table->U16(8)),
                           class2 = table->From(table->U16(10));
                if (!class1 || !class2 || !ClassDefOk(*class1) || !ClassDefOk(*class2))
                    return "bad GPOS table";
                // One 2-byte value for every pair of classes: 3 first and 5 second classes need 30
                // bytes after the header.
                if (!table->Has(16, 2 * std::size_t{table->U16(12)} * table->U16(14)))
                    return "bad GPOS table";
            }
        }
    }
    return {};
}

}  // namespace

std::string CheckTrueType(const std::vector<std::uint8_t>& bytes) {
    const Span file(bytes.data(), bytes.size());
    if (!file.Has(0, 12) || !(file.U32(0) == 0x00010000u || file.U32(0) == 0x74727565u))
        return "not a TrueType font";
    if (!file.Has(12, 16 * std::size_t{file.U16(4)}))
        return "its table directory runs past the end";
    // Covers every record, even of tables not used here, so that an empty result from FindTable
    // below can only mean an absent table.
    for (std::size_t t = 0; t < file.U16(4); ++t)
        if (!file.Has(file.U32(12 + 16 * t + 8), file.U32(12 + 16 * t + 12)))
            return "a table runs past the end of the file";
    const auto head = FindTable(file, "head"), maxp = FindTable(file, "maxp"),
               hhea = FindTable(file, "hhea"), hmtx = FindTable(file, "hmtx"),
               cmap = FindTable(file, "cmap"), loca = FindTable(file, "loca"),
               glyf = FindTable(file, "glyf");
    if (!head || !maxp || !hhea || !hmtx || !cmap || !loca || !glyf)
        return "a table it needs is missing (head, maxp, hhea, hmtx, cmap, loca, glyf)";
    // Units per em, at 18, must not be zero because scaling divides by it. The value at 50 selects
    // short or long glyph offsets.
    if (!head->Has(0, 54) || head->U16(18) == 0 || head->S16(50) < 0 || head->S16(50) > 1)
        return "bad head table";
    if (!maxp->Has(0, 6) || maxp->U16(4) == 0) return "bad maxp table";
    const std::uint32_t glyphs = maxp->U16(4);
    if (!hhea->Has(0, 36)) return "bad hhea table";
    const std::uint32_t metrics = hhea->U16(34);
    // The first glyphs have 4-byte entries and the rest only 2-byte bearings: 100 glyphs with 98
    // metrics need 392 + 4 bytes. Refusing metrics > glyphs first keeps the subtraction from
    // wrapping.
    if (metrics == 0 || metrics > glyphs ||
        !hmtx->Has(0, 4 * std::size_t{metrics} + 2 * (glyphs - metrics)))
        return "bad hmtx table";

    // The subtable stb_truetype picks: the last Unicode one of the encoding records.
    if (!cmap->Has(0, 4) || !cmap->Has(4, 8 * std::size_t{cmap->U16(2)})) return "bad cmap table";
    std::optional<Span> map;
    for (std::size_t r = 0; r < cmap->U16(2); ++r) {
        const std::size_t e = 4 + 8 * r;
        const std::uint16_t platform = cmap->U16(e), encoding = cmap->U16(e + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            // A later match replaces an earlier one, yet an offset outside the table fails at
            // once, even in a record that would have been replaced.
            map = cmap->From(cmap->U32(e + 4));
            if (!map) return "bad cmap table";
        }
    }
    if (!map || !CheckCmapSubtable(*map, glyphs)) return "bad cmap table";

    const bool longOffsets = head->S16(50) == 1;
    // One entry more than there are glyphs, because a glyph's length is the distance to the next
    // offset. Short entries hold half the offset, so 50 stands for byte 100.
    if (!loca->Has(0, (std::size_t{glyphs} + 1) * (longOffsets ? 4 : 2))) return "bad loca table";
    auto offset = [&](std::size_t i) -> std::size_t {
        return longOffsets ? loca->U32(4 * i) : 2 * std::size_t{loca->U16(2 * i)};
    };
    std::vector<std::vector<std::uint16_t>> parts(glyphs);
    for (std::size_t i = 0; i < glyphs; ++i) {
        const std::size_t begin = offset(i), end = offset(i + 1);
        // These two comparisons guarantee that Sub below returns a span, which is why it is
        // dereferenced unchecked.
        if (begin > end || end > glyf->size()) return "bad loca table";
        if (!CheckGlyph(*glyf->Sub(begin, end - begin), glyphs, parts[i]))
            return "bad glyph " + std::to_string(i);
    }
    // Composite glyphs are read recursively: no glyph may contain itself.
    std::vector<std::uint8_t> state(glyphs, 0);  // 0 unseen, 1 on the path, 2 done
    for (std::uint32_t root = 0; root < glyphs; ++root) {
        if (state[root]) continue;
        // A depth-first walk with its own stack, so a long chain of composites does not deepen the
        // call stack. Each entry holds a glyph and the index of its next part to visit.
        std::vector<std::pair<std::uint32_t, std::size_t>> path{{root, 0}};
        state[root] = 1;
        while (!path.empty()) {
            // These references die when path grows, so emplace_back has to stay the last use of
            // the entry in a turn.
            auto& [glyph, next] = path.back();
            if (next == parts[glyph].size()) {
                state[glyph] = 2;
                path.pop_back();
                continue;
            }
            const std::uint32_t part = parts[glyph][next++];
            // If glyph 5 uses 7 and 7 uses 5, the walk from 5 meets 5 again while it is on the
            // path. A part in state 2 is merely shared, and is not walked again.
            if (state[part] == 1) return "glyph " + std::to_string(part) + " contains itself";
            if (state[part] == 0) {
                state[part] = 1;
                path.emplace_back(part, 0);
            }
        }
    }

    if (const auto kern = FindTable(file, "kern")) {
        if (!kern->Has(0, 12)) return "bad kern table";
        // Pairs are measured only if there is a subtable and its coverage field is 1, horizontal
        // format 0. The count at 10 then promises 6-byte pairs from 18 on, so 100 pairs need 600
        // bytes.
        if (kern->U16(2) >= 1 && kern->U16(8) == 1 &&
            !kern->Has(18, 6 * std::size_t{kern->U16(10)}))
            return "bad kern table";
    }
    if (const auto gpos = FindTable(file, "GPOS")) {
        if (std::string e = CheckPairKerning(*gpos); !e.empty()) return e;
    }
    return {};
}

}  // namespace tp
