/*
 * Turns the JSON of a generator recipe into a GeneratorRecipe, filling in defaults and adding
 * problems to the caller's ContentErrors. Loading reads the file and hands its JSON to parsing,
 * which takes the player's colour first, then the rival colours, then the families, because later
 * checks compare with earlier results. A bad value is reported and parsing goes on, so one pass
 * can gather several errors. A recipe comes back even then, so callers have to look at the errors
 * before relying on it.
 */
#include "game/GeneratorRecipe.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "game/GameContent.h"

namespace tp {

namespace {

// Parsing, JoinName and the choices listed in error messages all read this table. A new join needs
// an entry here, or recipes cannot choose it and its name comes out as "?".
constexpr std::pair<const char*, GeneratorRecipe::Join> kJoins[] = {
    {"fork", GeneratorRecipe::Join::Fork}, {"ladder", GeneratorRecipe::Join::Ladder},
    {"grid", GeneratorRecipe::Join::Grid}, {"hub", GeneratorRecipe::Join::Hub},
    {"web", GeneratorRecipe::Join::Web},   {"single", GeneratorRecipe::Join::Single}};
// Serves shapes as kJoins serves joins. A new shape that makes up a whole track must also be named
// in the whole-track test of ParseGeneratorRecipe, or it counts as a stretch between joints.
constexpr std::pair<const char*, GeneratorRecipe::Shape> kShapes[] = {
    {"straight", GeneratorRecipe::Shape::Straight},
    {"arc", GeneratorRecipe::Shape::Arc},
    {"s", GeneratorRecipe::Shape::S},
    {"hairpin", GeneratorRecipe::Shape::Hairpin},
    {"loop", GeneratorRecipe::Shape::Loop},
    {"figure-eight", GeneratorRecipe::Shape::FigureEight},
    {"spiral", GeneratorRecipe::Shape::Spiral}};

// Lists the names in table order for error messages: kJoins gives "fork, ladder, grid, hub, web,
// single". N is deduced, so it takes the array itself, not a pointer to it.
template <typename T, std::size_t N>
std::string Names(const std::pair<const char*, T> (&table)[N]) {
    std::string out;
    for (const auto& [name, value] : table) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// 64-bit FNV-1a: XOR the byte in, then multiply, with unsigned overflow wrapping modulo 2^64.
// Empty input returns the starting value.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xC3 would otherwise be sign-extended and flip the
        // upper bits too, so the hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Reads an optional [min, max] pair, both ends inclusive. A pair is taken or refused as a whole,
// without clamping: with limits 1..6, [2, 7] is reported and gives the fallback, not 2..6. Equal
// ends such as [2, 2] are accepted.
IntRange ReadRange(const JsonNode& node, std::string_view key, IntRange fallback, int lowest,
                   int highest) {
    auto m = node.Member(key, {.required = false});
    if (!m) return fallback;
    const auto& j = m->json();
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) {
        m->Error(ContentErrorKind::WrongType, "expected [min, max], two whole numbers");
        return fallback;
    }
    const IntRange r{j[0].get<int>(), j[1].get<int>()};
    if (r.min > r.max) {
        m->Error(ContentErrorKind::Inconsistent, "min is above max");
        return fallback;
    }
    if (r.min < lowest || r.max > highest) {
        m->Error(
            ContentErrorKind::OutOfRange,
            "the range must lie within " + std::to_string(lowest) + ".." + std::to_string(highest));
        return fallback;
    }
    return r;
}

}  // namespace

// Returns a string literal, which the caller must not free. "?" stands for a value that has no
// entry in the table.
const char* JoinName(GeneratorRecipe::Join join) {
    for (const auto& [name, value] : kJoins)
        if (value == join) return name;
    return "?";
}

const char* ShapeName(GeneratorRecipe::Shape shape) {
    for (const auto& [name, value] : kShapes)
        if (value == shape) return name;
    return "?";
}

// Takes the first exact match, or null. The pointer leads into `families`, so adding a family can
// leave it dangling.
const GeneratorRecipe::Family* GeneratorRecipe::FindFamily(const std::string& name) const {
    for (const Family& f : families)
        if (f.name == name) return &f;
    return nullptr;
}

GeneratorRecipe ParseGeneratorRecipe(const nlohmann::json& json, const std::string& shown,
                                     const GameContent& game, ContentErrors& errors) {
    GeneratorRecipe r;
    r.file = shown;
    char hex[17];
    // dump() writes the parsed value compactly with object keys sorted, so spacing and key order
    // in the file do not alter the hash, while the text of "comment" does count. Zero padding
    // keeps it at 16 digits, and the buffer's 17th char holds the terminator.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(json.dump())));
    r.hash = hex;
    JsonNode root(json, shown, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "a recipe holds one JSON object");
        return r;
    }
    root.KnownMembers({"comment", "playerColor", "rivalColors", "area", "candidateBudget",
                       "samplesPerUnit", "solveBudget", "rules", "families"});
    // Writes `out` only when the colour is known and has a player material. A refused playerColor
    // therefore leaves the default, ORANGE, and the rivals are then compared with that.
    auto color = [&](const JsonNode& node, PlayerColor& out) {
        const auto name = node.AsString();
        if (!name) return false;
        const auto c = PlayerColorFromName(*name);
        if (!c) {
            node.Error(ContentErrorKind::UnknownReference, "unknown colour \"" + *name + "\"");
            return false;
        }
        if (!game.playerMaterial.Contains(*c)) {
            node.Error(ContentErrorKind::UnknownReference,
                       "colour " + *name + " has no entry in playerMaterial of " + game.file);
            return false;
        }
        out = *c;
        return true;
    };
    if (auto pc = root.Member("playerColor")) color(*pc, r.playerColor);
    // Only accepted colours are stored, in file order. A list with one colour twice and another
    // once leaves two, and that is the number each family's rivals are checked against below.
    for (const JsonNode& e : root.Array("rivalColors", {.maxSize = 8})) {
        PlayerColor c{};
        if (!color(e, c)) continue;
        if (c == r.playerColor)
            e.Error(ContentErrorKind::Inconsistent, "a rival cannot wear the player's colour");
        else if (std::find(r.rivalColors.begin(), r.rivalColors.end(), c) != r.rivalColors.end())
            e.Error(ContentErrorKind::Duplicate, "the colour is listed twice");
        else
            r.rivalColors.push_back(c);
    }
    if (auto a = root.Object("area", {.required = false})) {
        a->KnownMembers({"minX", "maxX", "minY", "maxY"});
        r.area.minX = a->Float("minX", {.min = -20.0f, .max = 20.0f, .fallback = r.area.minX});
        r.area.maxX = a->Float("maxX", {.min = -20.0f, .max = 20.0f, .fallback = r.area.maxX});
        r.area.minY = a->Float("minY", {.min = -20.0f, .max = 20.0f, .fallback = r.area.minY});
        r.area.maxY = a->Float("maxY", {.min = -20.0f, .max = 20.0f, .fallback = r.area.maxY});
        // Reversed bounds are caught as well, since their difference is negative: minX 1 with maxX
        // 2.5 gives 1.5, minX 2 with maxX -2 gives -4, and both are reported. Exactly 2 passes.
        if (r.area.maxX - r.area.minX < 2.0f || r.area.maxY - r.area.minY < 2.0f)
            a->Error(ContentErrorKind::Inconsistent,
                     "the area must be at least 2 world units wide and high");
    }
    // The fallbacks of the two budgets and samplesPerUnit repeat the struct's defaults, so a
    // change to one of them has to be made in both places.
    r.candidateBudget =
        root.Int("candidateBudget", {.required = false, .min = 1, .max = 100000, .fallback = 50});
    r.samplesPerUnit = root.Float(
        "samplesPerUnit", {.required = false, .min = 0.25f, .max = 20.0f, .fallback = 2.0f});
    r.solveBudget =
        root.Int("solveBudget", {.required = false, .min = 10, .max = 100000, .fallback = 1500});
    if (auto u = root.Object("rules", {.required = false})) {
        u->KnownMembers({"minBestMargin", "minSeconds", "maxSeconds", "minWinShare", "maxWinShare",
                         "naiveMayWin", "nearCopyDistance"});
        // Being a reference, k still holds the struct's default when each fallback below is read,
        // just before the assignment replaces it.
        GeneratorRecipe::Rules& k = r.rules;
        k.minBestMargin =
            u->Float("minBestMargin",
                     {.required = false, .min = 0.0f, .max = 100.0f, .fallback = k.minBestMargin});
        k.minSeconds =
            u->Float("minSeconds",
                     {.required = false, .min = 0.0f, .max = 120.0f, .fallback = k.minSeconds});
        k.maxSeconds =
            u->Float("maxSeconds",
                     {.required = false, .min = 0.0f, .max = 120.0f, .fallback = k.maxSeconds});
        k.minWinShare =
            u->Float("minWinShare",
                     {.required = false, .min = 0.0f, .max = 1.0f, .fallback = k.minWinShare});
        k.maxWinShare =
            u->Float("maxWinShare",
                     {.required = false, .min = 0.0f, .max = 1.0f, .fallback = k.maxWinShare});
        k.naiveMayWin = u->Bool("naiveMayWin", {.required = false, .fallback = k.naiveMayWin});
        k.nearCopyDistance = u->Float(
            "nearCopyDistance",
            {.required = false, .min = 0.0f, .max = 10.0f, .fallback = k.nearCopyDistance});
        // Compares the values after defaults are filled in, so one given bound can clash with the
        // other's default: maxSeconds 4 alone is below the default minSeconds of 5. Equal bounds
        // pass.
        if (k.minSeconds > k.maxSeconds)
            u->ErrorAt("maxSeconds", ContentErrorKind::Inconsistent,
                       "maxSeconds is below minSeconds");
        if (k.minWinShare > k.maxWinShare)
            u->ErrorAt("maxWinShare", ContentErrorKind::Inconsistent,
                       "maxWinShare is below minWinShare");
    }
    auto families = root.Array("families", {.maxSize = 64});
    // Looks at the member itself, so that a value of another type is not also reported as an empty
    // list. Has comes first because Member is dereferenced.
    if (root.Has("families") && root.Member("families")->IsArray() && families.empty())
        root.ErrorAt("families", ContentErrorKind::OutOfRange,
                     "a recipe needs at least one family");
    for (const JsonNode& f : families) {
        if (!f.IsObject()) {
            f.Error(ContentErrorKind::WrongType,
                    "a family is an object with name, join and shapes");
            continue;
        }
        f.KnownMembers({"name", "title", "weight", "join", "shapes", "branches", "bridges",
                        "portals", "rivals", "rivalStarts", "playerPoints"});
        GeneratorRecipe::Family fam;
        fam.name = f.String("name");
        // An empty name fails too. The character ranges are spelled out so that the result does
        // not depend on the locale.
        bool nameOk = !fam.name.empty();
        for (const char c : fam.name)
            nameOk = nameOk && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
        if (f.Has("name") && !nameOk)
            f.ErrorAt("name", ContentErrorKind::OutOfRange,
                      "a family's name is lowercase letters, digits and '-': \"" +
                          ShownValue(fam.name) + "\"");
        // The family is added only at the end of the loop, so it cannot match itself, and of two
        // equal names the later one is reported.
        if (nameOk && r.FindFamily(fam.name))
            f.ErrorAt("name", ContentErrorKind::Duplicate,
                      "two families are named \"" + ShownValue(fam.name) + "\"");
        fam.title = f.String("title", {.required = false, .fallback = fam.name});
        fam.weight = f.Int("weight", {.required = false, .min = 1, .max = 1000, .fallback = 1});
        const std::string join = f.String("join");
        const auto j = std::find_if(std::begin(kJoins), std::end(kJoins),
                                    [&](auto& p) { return join == p.first; });
        // An unknown join leaves the default, Fork, so the shapes below are then judged as
        // stretches between joints.
        if (j != std::end(kJoins))
            fam.join = j->second;
        else if (f.Has("join"))
            f.ErrorAt("join", ContentErrorKind::OutOfRange,
                      "unknown join \"" + ShownValue(join) + "\" (joins: " + Names(kJoins) + ")");
        for (const JsonNode& s : f.Array("shapes", {.maxSize = 16})) {
            const auto name = s.AsString();
            if (!name) continue;
            const auto k = std::find_if(std::begin(kShapes), std::end(kShapes),
                                        [&](auto& p) { return *name == p.first; });
            if (k == std::end(kShapes)) {
                s.Error(ContentErrorKind::OutOfRange,
                        "unknown shape \"" + *name + "\" (shapes: " + Names(kShapes) + ")");
                continue;
            }
            const bool whole = k->second == GeneratorRecipe::Shape::Hairpin ||
                               k->second == GeneratorRecipe::Shape::Loop ||
                               k->second == GeneratorRecipe::Shape::FigureEight ||
                               k->second == GeneratorRecipe::Shape::Spiral;
            // Both sides must agree: "loop" with join "fork" is true against false, "arc" with
            // "single" is false against true, and both are refused. This needs the join to be read
            // before the shapes.
            if (whole != (fam.join == GeneratorRecipe::Join::Single)) {
                s.Error(ContentErrorKind::Inconsistent,
                        whole
                            ? "\"" + *name + "\" is a whole track's shape: only for join \"single\""
                            : "join \"single\" takes the whole-track shapes hairpin, loop, "
                              "figure-eight and spiral");
                continue;
            }
            fam.shapes.push_back(k->second);
        }
        // Tests the list as written, not fam.shapes, so a list whose entries were all refused gets
        // no second error, though fam.shapes is then empty.
        if (f.Has("shapes") && f.Member("shapes")->IsArray() && f.Member("shapes")->json().empty())
            f.ErrorAt("shapes", ContentErrorKind::OutOfRange, "a family needs at least one shape");
        fam.branches = ReadRange(f, "branches", fam.branches, 1, 6);
        fam.bridges = ReadRange(f, "bridges", fam.bridges, 0, 2);
        fam.portals = ReadRange(f, "portals", fam.portals, 0, 2);
        fam.rivals = ReadRange(f, "rivals", fam.rivals, 1, 4);
        fam.rivalStarts = ReadRange(f, "rivalStarts", fam.rivalStarts, 1, 3);
        fam.playerPoints = ReadRange(f, "playerPoints", fam.playerPoints, 1, 3);
        // The default range counts too: a family without "rivals" may have up to 3, so a recipe
        // with two rivalColors is reported here. This is why the rival colours are read before the
        // families.
        if (static_cast<int>(r.rivalColors.size()) < fam.rivals.max)
            f.ErrorAt("rivals", ContentErrorKind::Inconsistent,
                      "up to " + std::to_string(fam.rivals.max) + " rivals but only " +
                          std::to_string(r.rivalColors.size()) + " rivalColors");
        // A family is added even when some of its members were reported; only entries that are not
        // objects are left out.
        r.families.push_back(std::move(fam));
    }
    return r;
}

GeneratorRecipe LoadGeneratorRecipe(const std::string& diskPath, const std::string& shown,
                                    const GameContent& game, ContentErrors& errors) {
    auto json = ReadJsonFile(diskPath, shown, errors);
    if (!json) {
        // When the file gives no JSON, the recipe carries just its shown name and the defaults:
        // the hash is empty and there are no families.
        GeneratorRecipe r;
        r.file = shown;
        return r;
    }
    return ParseGeneratorRecipe(*json, shown, game, errors);
}

}  // namespace tp
