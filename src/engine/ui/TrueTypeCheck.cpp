#include "engine/ui/TrueTypeCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tp {

namespace {

// stb_truetype reads composite glyphs recursively, one stack frame per level; real fonts nest
// three or four deep.
constexpr int kMaxComponentDepth = 16;
// Points of one glyph with its components laid out; a simple glyph holds at most 65,536, and
// composites that repeat parts must not multiply past that.
constexpr std::uint64_t kMaxGlyphPoints = 65536;
// stb_truetype stores transformed composite points as 16-bit integers.
constexpr double kMaxCoordinate = 32767.0;

// A window of the file: every read is checked against it.
class Span {
public:
    Span(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool Has(std::size_t offset, std::size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    [[nodiscard]] std::uint8_t U8(std::size_t o) const { return data_[o]; }
    [[nodiscard]] std::int8_t S8(std::size_t o) const { return static_cast<std::int8_t>(U8(o)); }
    [[nodiscard]] std::uint16_t U16(std::size_t o) const {
        return static_cast<std::uint16_t>((data_[o] << 8) | data_[o + 1]);
    }
    [[nodiscard]] std::int16_t S16(std::size_t o) const {
        return static_cast<std::int16_t>(U16(o));
    }
    [[nodiscard]] std::uint32_t U32(std::size_t o) const {
        return (std::uint32_t{data_[o]} << 24) | (std::uint32_t{data_[o + 1]} << 16) |
               (std::uint32_t{data_[o + 2]} << 8) | data_[o + 3];
    }
    // The part [offset, offset + length) as a span of its own; nullopt when it is not inside.
    [[nodiscard]] std::optional<Span> Sub(std::size_t offset, std::size_t length) const {
        if (!Has(offset, length)) return std::nullopt;
        return Span(data_ + offset, length);
    }
    [[nodiscard]] std::optional<Span> From(std::size_t offset) const {
        if (offset > size_) return std::nullopt;
        return Span(data_ + offset, size_ - offset);
    }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] const std::uint8_t* data() const { return data_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// stb_truetype takes the first directory entry with the tag.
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

// What is wrong with the cmap subtable stb_truetype maps code points with, or "": every read
// stays inside it, every glyph id it gives exists, and a lookup does bounded work.
std::string CheckCmapSubtable(const Span& s, std::uint32_t glyphs) {
    if (!s.Has(0, 2)) return "cmap: the subtable runs past the table's end";
    const std::uint16_t format = s.U16(0);
    const std::string name = "cmap: the format " + std::to_string(format) + " subtable ";
    const std::string past = name + "runs past the table's end";
    const std::string noGlyph = name + "maps a code point to a glyph the font does not have";
    switch (format) {
        case 0: {
            // The lookup trusts the subtable's own length, not 256 entries.
            if (!s.Has(0, 6)) return past;
            const std::size_t length = s.U16(2);
            if (!s.Has(0, length)) return past;
            for (std::size_t i = 6; i < length; ++i)
                if (s.U8(i) >= glyphs) return noGlyph;
            return {};
        }
        case 6: {
            if (!s.Has(0, 10)) return past;
            const std::size_t count = s.U16(8);
            if (!s.Has(10, 2 * count)) return past;
            for (std::size_t i = 0; i < count; ++i)
                if (s.U16(10 + 2 * i) >= glyphs) return noGlyph;
            return {};
        }
        case 4: {
            if (!s.Has(0, 14)) return past;
            const std::size_t segments = s.U16(6) / 2;
            if (segments == 0) return name + "has no segments";
            if (!s.Has(14, 8 * segments + 2)) return past;
            // The binary search runs on the header's own search fields: they must be the true ones.
            std::size_t power = 1, log = 0;
            while (power * 2 <= segments) {
                power *= 2;
                ++log;
            }
            if (s.U16(8) != 2 * power || s.U16(10) != log || s.U16(12) != 2 * segments - 2 * power)
                return name + "has wrong search fields";
            const std::size_t ends = 14, starts = 14 + 2 * segments + 2,
                              deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
            std::uint32_t previousEnd = 0;
            for (std::size_t k = 0; k < segments; ++k) {
                const std::uint32_t start = s.U16(starts + 2 * k), end = s.U16(ends + 2 * k);
                // In order and apart, so the search finds the one segment and the walk below
                // visits each code point once.
                if (start > end || (k > 0 && start <= previousEnd))
                    return name + "has segments out of order or overlapping";
                previousEnd = end;
                const std::uint16_t offset = s.U16(ranges + 2 * k);
                for (std::uint32_t c = start; c <= end; ++c) {
                    std::uint32_t g;
                    if (offset == 0) {
                        g = static_cast<std::uint16_t>(
                            c + static_cast<std::uint32_t>(s.S16(deltas + 2 * k)));
                    } else {
                        const std::size_t at = ranges + 2 * k + offset + 2 * (c - start);
                        if (!s.Has(at, 2)) return past;
                        g = s.U16(at);
                    }
                    if (g >= glyphs) return noGlyph;
                }
            }
            return {};
        }
        case 12:
        case 13: {
            if (!s.Has(0, 16)) return past;
            const std::size_t groups = s.U32(12);
            if (groups > s.size() / 12 || !s.Has(16, 12 * groups)) return past;
            for (std::size_t i = 0; i < groups; ++i) {
                const std::uint32_t start = s.U32(16 + 12 * i), end = s.U32(20 + 12 * i),
                                    glyph = s.U32(24 + 12 * i);
                if (start > end) return name + "has a group that ends before it starts";
                if (glyph >= glyphs || (format == 12 && end - start >= glyphs - glyph))
                    return noGlyph;
            }
            return {};
        }
        default:
            return name + "is of a format that is not read";  // stb_truetype asserts on these
    }
}

// One component of a composite glyph: the part and the transform stb_truetype applies to it.
struct Component {
    std::uint16_t glyph = 0;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// What one glyph's outline is made of, for the checks across glyphs.
struct GlyphShape {
    std::uint64_t points = 0;      // with components laid out
    bool empty = true;             // no points, nothing for a composite to move
    double minX = 0, maxX = 0;     // of every stored coordinate, control points and the
    double minY = 0, maxY = 0;     // origin (a line's unused control point) included
    std::vector<Component> parts;  // of a composite
    int depth = 0;                 // levels of components below it
};

// One glyph's outline data: the header, contours, flags, instructions and coordinates inside
// the glyph's own bytes; a composite's parts and transforms read. "" when it is sound. `flags`
// is scratch space, kept from glyph to glyph.
std::string CheckGlyph(const Span& g, std::uint32_t glyphs, GlyphShape& shape,
                       std::vector<std::uint8_t>& flags) {
    if (g.size() == 0) return {};
    if (!g.Has(0, 10)) return "its header runs past its end";
    // The distance-field baker sizes its bitmap from this box.
    if (g.S16(2) > g.S16(6) || g.S16(4) > g.S16(8)) return "its bounding box is upside down";
    const std::int16_t contours = g.S16(0);
    if (contours > 0) {
        const std::size_t n = static_cast<std::size_t>(contours);
        if (!g.Has(10, 2 * n + 2)) return "its contour ends run past its end";
        for (std::size_t k = 1; k < n; ++k)
            if (g.U16(10 + 2 * k) <= g.U16(8 + 2 * k)) return "its contour ends are out of order";
        const std::size_t points = std::size_t{g.U16(8 + 2 * n)} + 1;
        std::size_t at = 10 + 2 * n + 2 + g.U16(10 + 2 * n);
        // Flags, with repeats, then x and y: one byte for a short coordinate, two unless the
        // flag says "same as before". Plain indexing: this runs over every point of the font.
        if (flags.size() < points) flags.resize(points);
        std::uint8_t* const flag = flags.data();
        const std::uint8_t* const bytes = g.data();
        const std::size_t size = g.size();
        for (std::size_t i = 0; i < points;) {
            if (at >= size) return "its flags run past its end";
            const std::uint8_t f = bytes[at++];
            std::size_t repeat = 1;
            if (f & 8) {
                if (at >= size) return "its flags run past its end";
                repeat += bytes[at++];
            }
            for (; repeat > 0 && i < points; --repeat) flag[i++] = f;
        }
        // A contour of one off-curve point: stb_truetype reads the point after it as its
        // start, past the last one.
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t first = k == 0 ? 0 : std::size_t{g.U16(8 + 2 * k)} + 1;
            if (first == g.U16(10 + 2 * k) && !(flag[first] & 1))
                return "it has a contour of a single off-curve point";
        }
        // The coordinates as stb_truetype stores them: running sums kept in 16 bits.
        for (int axis = 0; axis < 2; ++axis) {
            const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            std::int32_t sum = 0;
            int lo = 0, hi = 0;
            for (std::size_t i = 0; i < points; ++i) {
                const std::uint8_t f = flag[i];
                if (f & shortBit) {
                    if (at >= size) return "its coordinates run past its end";
                    sum += (f & sameBit) ? bytes[at] : -std::int32_t{bytes[at]};
                    at += 1;
                } else if (!(f & sameBit)) {
                    if (at + 2 > size) return "its coordinates run past its end";
                    sum += static_cast<std::int16_t>((bytes[at] << 8) | bytes[at + 1]);
                    at += 2;
                }
                const int v = static_cast<std::int16_t>(sum);
                lo = v < lo ? v : lo;
                hi = v > hi ? v : hi;
            }
            (axis == 0 ? shape.minX : shape.minY) = lo;
            (axis == 0 ? shape.maxX : shape.maxY) = hi;
        }
        shape.points = points;
        shape.empty = false;
        return {};
    }
    if (contours < 0) {
        std::size_t at = 10;
        for (;;) {
            if (!g.Has(at, 4)) return "its components run past its end";
            const std::uint16_t how = g.U16(at);
            Component part;
            part.glyph = g.U16(at + 2);
            if (part.glyph >= glyphs) return "it has a component the font does not have";
            // Placing a part by matching point numbers is not implemented (stb_truetype asserts).
            if (!(how & 2)) return "it places a component by point numbers";
            at += 4;
            const std::size_t args = (how & 1) ? 4 : 2;
            if (!g.Has(at, args)) return "its components run past its end";
            part.e = (how & 1) ? g.S16(at) : g.S8(at);
            part.f = (how & 1) ? g.S16(at + 2) : g.S8(at + 1);
            at += args;
            const std::size_t scale = (how & 8) ? 2 : (how & 0x40) ? 4 : (how & 0x80) ? 8 : 0;
            if (!g.Has(at, scale)) return "its components run past its end";
            auto f2dot14 = [&](std::size_t k) { return g.S16(at + 2 * k) / 16384.0; };
            if (how & 8) {
                part.a = part.d = f2dot14(0);
            } else if (how & 0x40) {
                part.a = f2dot14(0);
                part.d = f2dot14(1);
            } else if (how & 0x80) {
                part.a = f2dot14(0);
                part.b = f2dot14(1);
                part.c = f2dot14(2);
                part.d = f2dot14(3);
            }
            at += scale;
            shape.parts.push_back(part);
            if (!(how & 0x20)) return {};
        }
    }
    return {};
}

// A composite's outline once its parts are done: their points added up and their boxes moved
// as stb_truetype moves them, which must stay inside its 16-bit coordinates.
std::string LayOutComposite(GlyphShape& shape, const std::vector<GlyphShape>& shapes) {
    bool first = true;
    for (const Component& p : shape.parts) {
        const GlyphShape& part = shapes[p.glyph];
        shape.points = std::min(shape.points + part.points, kMaxGlyphPoints + 1);
        shape.depth = std::max(shape.depth, part.depth + 1);
        if (part.empty) continue;
        const double m = std::sqrt(p.a * p.a + p.b * p.b), n = std::sqrt(p.c * p.c + p.d * p.d);
        for (const double x : {part.minX, part.maxX}) {
            for (const double y : {part.minY, part.maxY}) {
                const double tx = m * (p.a * x + p.c * y + p.e), ty = n * (p.b * x + p.d * y + p.f);
                if (std::abs(tx) > kMaxCoordinate || std::abs(ty) > kMaxCoordinate)
                    return "a component is moved or scaled outside the coordinate range";
                shape.minX = first ? tx : std::min(shape.minX, tx);
                shape.maxX = first ? tx : std::max(shape.maxX, tx);
                shape.minY = first ? ty : std::min(shape.minY, ty);
                shape.maxY = first ? ty : std::max(shape.maxY, ty);
                first = false;
            }
        }
        shape.empty = false;
    }
    if (shape.depth > kMaxComponentDepth)
        return "its components nest more than " + std::to_string(kMaxComponentDepth) + " deep";
    if (shape.points > kMaxGlyphPoints)
        return "it has more than " + std::to_string(kMaxGlyphPoints) +
               " points with its components laid out";
    return {};
}

// The largest coverage index a coverage table gives, or nullopt when it reads outside itself.
// stb_truetype reads the pair set of that index before it compares it with the count.
std::optional<std::size_t> CoverageSpan(const Span& c) {
    if (!c.Has(0, 4)) return std::nullopt;
    const std::size_t count = c.U16(2);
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

bool ClassDefOk(const Span& c) {
    if (!c.Has(0, 2)) return false;
    if (c.U16(0) == 1) return c.Has(0, 6) && c.Has(6, 2 * std::size_t{c.U16(4)});
    if (c.U16(0) == 2) return c.Has(0, 4) && c.Has(4, 6 * std::size_t{c.U16(2)});
    return true;
}

std::string CheckPairKerning(const Span& gpos) {
    const std::string bad = "GPOS: its pair kerning reads past the table's end";
    if (!gpos.Has(0, 10)) return bad;
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return {};  // stb_truetype reads no other version
    const auto list = gpos.From(gpos.U16(8));
    if (!list || !list->Has(0, 2) || !list->Has(2, 2 * std::size_t{list->U16(0)})) return bad;
    for (std::size_t i = 0; i < list->U16(0); ++i) {
        const auto lookup = list->From(list->U16(2 + 2 * i));
        if (!lookup || !lookup->Has(0, 6) || !lookup->Has(6, 2 * std::size_t{lookup->U16(4)}))
            return bad;
        if (lookup->U16(0) != 2) continue;
        for (std::size_t k = 0; k < lookup->U16(4); ++k) {
            const auto table = lookup->From(lookup->U16(6 + 2 * k));
            if (!table || !table->Has(0, 8)) return bad;
            const auto coverage = table->From(table->U16(2));
            const auto indices = coverage ? CoverageSpan(*coverage) : std::nullopt;
            if (!indices) return bad;
            if (table->U16(4) != 4 || table->U16(6) != 0) continue;
            if (table->U16(0) == 1) {
                if (!table->Has(8, 2) || !table->Has(10, 2 * *indices)) return bad;
                for (std::size_t ci = 0; ci < *indices; ++ci) {
                    const auto pairs = table->From(table->U16(10 + 2 * ci));
                    if (!pairs || !pairs->Has(0, 2)) return bad;
                    if (ci < table->U16(8) && !pairs->Has(2, 4 * std::size_t{pairs->U16(0)}))
                        return bad;
                }
            } else if (table->U16(0) == 2) {
                if (!table->Has(0, 16)) return bad;
                const auto class1 = table->From(table->U16(8)),
                           class2 = table->From(table->U16(10));
                if (!class1 || !class2 || !ClassDefOk(*class1) || !ClassDefOk(*class2)) return bad;
                if (!table->Has(16, 2 * std::size_t{table->U16(12)} * table->U16(14))) return bad;
            }
        }
    }
    return {};
}

std::string CheckDirectory(const Span& file) {
    if (!file.Has(0, 12)) return "the file is too short for a font";
    const std::uint32_t tag = file.U32(0);
    if (tag == 0x4F54544Fu)  // "OTTO"
        return "an OpenType font with CFF outlines; only TrueType outlines are read";
    if (tag == 0x74746366u) return "a font collection; give one font of it";  // "ttcf"
    if (tag != 0x00010000u && tag != 0x74727565u) return "not a TrueType font";
    const std::size_t tables = file.U16(4), directoryEnd = 12 + 16 * tables;
    if (!file.Has(0, directoryEnd)) return "its table directory runs past the end of the file";
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t e = 12 + 16 * t;
        std::string tagName;
        for (std::size_t k = 0; k < 4; ++k) {
            const char ch = static_cast<char>(file.U8(e + k));
            tagName += ch >= 32 && ch < 127 ? ch : '?';
        }
        // stb_truetype takes a table at offset 0 for a missing one (and a font without glyf
        // for a CFF font); nothing sound lies inside the directory anyway.
        if (file.U32(e + 8) < directoryEnd)
            return "its table '" + tagName + "' overlaps the table directory";
        if (!file.Has(file.U32(e + 8), file.U32(e + 12)))
            return "its table '" + tagName + "' runs past the end of the file";
    }
    return {};
}

}  // namespace

std::string CheckTrueType(const std::vector<std::uint8_t>& bytes) {
    const Span file(bytes.data(), bytes.size());
    if (std::string wrong = CheckDirectory(file); !wrong.empty()) return wrong;
    const char* needed[] = {"head", "maxp", "hhea", "hmtx", "cmap", "loca", "glyf"};
    for (const char* tag : needed)
        if (!FindTable(file, tag)) return std::string("it has no '") + tag + "' table";
    const Span head = *FindTable(file, "head"), maxp = *FindTable(file, "maxp"),
               hhea = *FindTable(file, "hhea"), hmtx = *FindTable(file, "hmtx"),
               cmap = *FindTable(file, "cmap"), loca = *FindTable(file, "loca"),
               glyf = *FindTable(file, "glyf");
    if (!head.Has(0, 54)) return "head: the table is too short";
    if (head.U16(18) == 0) return "head: its units per em are 0";
    if (head.S16(50) < 0 || head.S16(50) > 1) return "head: its glyph offset format is unknown";
    if (!maxp.Has(0, 6)) return "maxp: the table is too short";
    if (maxp.U16(4) == 0) return "maxp: the font has no glyphs";
    const std::uint32_t glyphs = maxp.U16(4);
    if (!hhea.Has(0, 36)) return "hhea: the table is too short";
    // Pixel sizes are the height from descent to ascent: it must not be 0 or negative.
    if (hhea.S16(4) <= hhea.S16(6)) return "hhea: its ascent is not above its descent";
    const std::uint32_t metrics = hhea.U16(34);
    if (metrics == 0 || metrics > glyphs)
        return "hhea: its count of horizontal metrics is 0 or more than the glyphs";
    if (!hmtx.Has(0, 4 * std::size_t{metrics} + 2 * (glyphs - metrics)))
        return "hmtx: the table is too short for its glyphs";

    // The subtable stb_truetype picks: the last Unicode one of the encoding records.
    if (!cmap.Has(0, 4) || !cmap.Has(4, 8 * std::size_t{cmap.U16(2)}))
        return "cmap: its encoding records run past the table's end";
    std::optional<Span> map;
    for (std::size_t r = 0; r < cmap.U16(2); ++r) {
        const std::size_t e = 4 + 8 * r;
        const std::uint16_t platform = cmap.U16(e), encoding = cmap.U16(e + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            map = cmap.From(cmap.U32(e + 4));
            if (!map) return "cmap: a subtable lies past the table's end";
        }
    }
    if (!map) return "cmap: it has no Unicode subtable";
    if (std::string wrong = CheckCmapSubtable(*map, glyphs); !wrong.empty()) return wrong;

    const bool longOffsets = head.S16(50) == 1;
    if (!loca.Has(0, (std::size_t{glyphs} + 1) * (longOffsets ? 4 : 2)))
        return "loca: the table is too short for its glyphs";
    auto offset = [&](std::size_t i) -> std::size_t {
        return longOffsets ? loca.U32(4 * i) : 2 * std::size_t{loca.U16(2 * i)};
    };
    std::vector<GlyphShape> shapes(glyphs);
    std::vector<std::uint8_t> flags;
    for (std::size_t i = 0; i < glyphs; ++i) {
        const std::size_t begin = offset(i), end = offset(i + 1);
        if (begin > end || end > glyf.size())
            return "loca: glyph " + std::to_string(i) + " lies outside the glyf table";
        if (std::string wrong = CheckGlyph(*glyf.Sub(begin, end - begin), glyphs, shapes[i], flags);
            !wrong.empty())
            return "glyf: glyph " + std::to_string(i) + ": " + wrong;
    }
    // Composite glyphs are read recursively: no glyph may contain itself, and each is laid out
    // after its parts.
    std::vector<std::uint8_t> state(glyphs, 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<std::pair<std::uint32_t, std::size_t>> path;
    for (std::uint32_t root = 0; root < glyphs; ++root) {
        if (state[root]) continue;
        path.assign(1, {root, 0});
        state[root] = 1;
        while (!path.empty()) {
            auto& [glyph, next] = path.back();
            if (next == shapes[glyph].parts.size()) {
                state[glyph] = 2;
                if (!shapes[glyph].parts.empty()) {
                    if (std::string wrong = LayOutComposite(shapes[glyph], shapes); !wrong.empty())
                        return "glyf: glyph " + std::to_string(glyph) + ": " + wrong;
                }
                path.pop_back();
                continue;
            }
            const std::uint32_t part = shapes[glyph].parts[next++].glyph;
            if (state[part] == 1) return "glyf: glyph " + std::to_string(part) + " contains itself";
            if (state[part] == 0) {
                state[part] = 1;
                path.emplace_back(part, 0);
            }
        }
    }

    if (const auto kern = FindTable(file, "kern")) {
        if (!kern->Has(0, 12) || (kern->U16(2) >= 1 && kern->U16(8) == 1 &&
                                  !kern->Has(18, 6 * std::size_t{kern->U16(10)})))
            return "kern: its pairs run past the table's end";
    }
    if (const auto gpos = FindTable(file, "GPOS")) {
        if (std::string e = CheckPairKerning(*gpos); !e.empty()) return e;
    }
    return {};
}

}  // namespace tp
