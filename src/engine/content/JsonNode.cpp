/*
 * Reads typed values out of parsed JSON and gathers the problems in a shared error list. Text
 * enters through ReadJsonFile or ParseJsonText, which look at encoding and syntax and then pass
 * over the text again for keys given twice. A loader wraps the result in a JsonNode and steps down
 * with Member, Object, Array, Elements or Members, where each child carries the same document and
 * error list and a longer path. A fallback looks like a real value to the caller, so only the
 * error list tells whether content was good. KnownMembers belongs before the reads of a node,
 * since Member asserts against its list.
 */
#include "engine/content/JsonNode.h"

#include "engine/content/BoundedFile.h"
#include "engine/content/ShownName.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace tp {

namespace {

// JSON pointer escaping of one reference token.
std::string EscapeToken(std::string_view key) {
    // Going character by character keeps an inserted "~" from being escaped again. The key "a/b"
    // becomes "a~1b", so it cannot be taken for two levels of the pointer.
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

const char* TypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

}  // namespace

// The node owns neither the JSON nor the error list; it keeps pointers to both, so they must
// outlive it and the children made from it. A temporary JSON value passed here would leave the
// node dangling.
JsonNode::JsonNode(const nlohmann::json& json, std::string file, ContentErrors& errors,
                   std::string path)
    : json_(&json), file_(std::move(file)), errors_(&errors), path_(std::move(path)) {}

// Asking is silent: a node that is no object just has no members, and nothing is reported.
bool JsonNode::Has(std::string_view key) const {
    return json_->is_object() && json_->contains(key);
}

std::string JsonNode::PathOf(std::string_view key) const {
    return path_ + "/" + EscapeToken(key);
}

void JsonNode::Error(ContentErrorKind kind, std::string message) const {
    errors_->Add(kind, file_, path_, std::move(message));
}

// Builds the path from the key alone, so it can point at a member that does not exist, as the
// Missing error needs.
void JsonNode::ErrorAt(std::string_view key, ContentErrorKind kind, std::string message) const {
    errors_->Add(kind, file_, PathOf(key), std::move(message));
}

// Returns nullopt in two cases. A node that is no object is reported even for an optional member,
// while an absent member is reported only when it is required.
std::optional<JsonNode> JsonNode::Member(std::string_view key, const MemberOptions& options) const {
    // A loader reading a member it did not list would let a file pass with that member while
    // KnownMembers calls it unknown.
    assert(known_.empty() || std::find(known_.begin(), known_.end(), key) != known_.end());
    if (!json_->is_object()) {
        Error(ContentErrorKind::WrongType,
              std::string("expected an object, found ") + TypeName(*json_));
        return std::nullopt;
    }
    auto it = json_->find(key);
    if (it == json_->end()) {
        if (options.required) ErrorAt(key, ContentErrorKind::Missing, "required member is missing");
        return std::nullopt;
    }
    // The child starts with an empty known_, so a list given to KnownMembers holds for that one
    // node and not for the objects below it.
    return JsonNode(*it, file_, *errors_, PathOf(key));
}

// With required = false only absence is accepted quietly; a member that is present but no object
// is still an error, placed at the member's own path.
std::optional<JsonNode> JsonNode::Object(std::string_view key, const MemberOptions& options) const {
    auto m = Member(key, options);
    if (!m) return std::nullopt;
    if (!m->IsObject()) {
        m->Error(ContentErrorKind::WrongType,
                 std::string("expected an object, found ") + TypeName(m->json()));
        return std::nullopt;
    }
    return m;
}

std::vector<JsonNode> JsonNode::Elements(std::size_t maxSize) const {
    std::vector<JsonNode> out;
    if (!json_->is_array()) {
        Error(ContentErrorKind::WrongType,
              std::string("expected an array, found ") + TypeName(*json_));
        return out;
    }
    if (json_->size() > maxSize)
        Error(ContentErrorKind::OutOfRange, "has " + std::to_string(json_->size()) +
                                                " entries; at most " + std::to_string(maxSize) +
                                                " are allowed");
    // The count is cut after the error is added: 5 entries with a maxSize of 3 give one error and
    // three nodes, and those three can still report problems of their own.
    const std::size_t count = std::min(json_->size(), maxSize);
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.emplace_back((*json_)[i], file_, *errors_, path_ + "/" + std::to_string(i));
    return out;
}

// An absent optional array and an empty one both come back as an empty list; a caller that must
// tell them apart has to ask Has.
std::vector<JsonNode> JsonNode::Array(std::string_view key, const ArrayOptions& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return {};
    return m->Elements(options.maxSize);
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
    std::vector<std::pair<std::string, JsonNode>> out;
    if (!json_->is_object()) {
        Error(ContentErrorKind::WrongType,
              std::string("expected an object, found ") + TypeName(*json_));
        return out;
    }
    // nlohmann::json keeps its keys sorted, so the members come in key order and not in the order
    // of the file.
    for (auto it = json_->begin(); it != json_->end(); ++it)
        out.emplace_back(it.key(), JsonNode(it.value(), file_, *errors_, PathOf(it.key())));
    return out;
}

std::optional<float> JsonNode::AsFloat() const {
    if (!json_->is_number()) {
        Error(ContentErrorKind::WrongType,
              std::string("expected a number, found ") + TypeName(*json_));
        return std::nullopt;
    }
    const double d = json_->get<double>();
    const float f = static_cast<float>(d);
    // Tested after narrowing, because 1e39 is a finite double but lies beyond the largest float,
    // about 3.4e38.
    if (!std::isfinite(f)) {
        Error(ContentErrorKind::OutOfRange, "number does not fit a 32-bit float");
        return std::nullopt;
    }
    return f;
}

std::optional<int> JsonNode::AsInt() const {
    // True for signed and unsigned integers alike, but not for 3.0, which the parser stores as a
    // floating-point number; that is rejected even though its value is whole.
    if (!json_->is_number_integer()) {
        Error(ContentErrorKind::WrongType,
              std::string("expected an integer, found ") + TypeName(*json_));
        return std::nullopt;
    }
    // The parser stores non-negative integers as unsigned. They are compared in that type first,
    // since a value above the signed 64-bit range would turn negative if read as int64_t and could
    // slip past the upper bound. 2147483648 is one more than a 32-bit int holds and is reported
    // here.
    if (json_->is_number_unsigned()) {
        const auto u = json_->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Error(ContentErrorKind::OutOfRange, "integer too large");
            return std::nullopt;
        }
        return static_cast<int>(u);
    }
    const auto v = json_->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        Error(ContentErrorKind::OutOfRange, "integer out of range");
        return std::nullopt;
    }
    return static_cast<int>(v);
}

std::optional<std::string> JsonNode::AsString() const {
    if (!json_->is_string()) {
        Error(ContentErrorKind::WrongType,
              std::string("expected a string, found ") + TypeName(*json_));
        return std::nullopt;
    }
    // Far beyond any name, label or file name; one huge text is an error, not a load.
    constexpr std::size_t kMaxTextBytes = 1024;
    // Taken by reference so that an oversized text is measured without being copied; the copy is
    // made only on the successful return.
    const std::string& text = json_->get_ref<const std::string&>();
    if (text.size() > kMaxTextBytes) {
        Error(ContentErrorKind::OutOfRange, "a text of " + std::to_string(text.size()) +
                                                " bytes; at most " + std::to_string(kMaxTextBytes) +
                                                " are allowed");
        return std::nullopt;
    }
    return text;
}

std::optional<glm::vec3> JsonNode::AsVec3() const {
    // The size is settled before the elements are read, so the fixed indices 0 to 2 below are in
    // bounds.
    if (!json_->is_array() || json_->size() != 3) {
        Error(ContentErrorKind::WrongType, "expected [x, y, z]");
        return std::nullopt;
    }
    glm::vec3 v(0.0f);
    bool ok = true;
    auto elems = Elements();
    // The loop goes on after a bad component, so ["a", 1, "b"] reports both /0 and /2 in one pass.
    // The vector is returned only when all three were read.
    for (int i = 0; i < 3; ++i) {
        auto f = elems[static_cast<std::size_t>(i)].AsFloat();
        if (!f)
            ok = false;
        else
            v[i] = *f;
    }
    if (!ok) return std::nullopt;
    return v;
}

namespace {

// Needs at least one bound, as the last branch reads max without a test. Float and Int keep to
// this by calling it only after a bound was broken.
template <class T>
std::string RangeText(const std::optional<T>& min, const std::optional<T>& max) {
    std::ostringstream out;
    if (min && max)
        out << "[" << *min << ", " << *max << "]";
    else if (min)
        out << "the range >= " << *min;
    else
        out << "the range <= " << *max;
    return out.str();
}

}  // namespace

// A value out of range is replaced by the fallback, not clamped to the nearest bound. The fallback
// itself is not checked against min and max, so it may lie outside them on purpose.
float JsonNode::Float(std::string_view key, const FloatOptions& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return options.fallback;
    auto f = m->AsFloat();
    if (!f) return options.fallback;
    if ((options.min && *f < *options.min) || (options.max && *f > *options.max)) {
        std::ostringstream msg;
        msg << "value " << *f << " is outside " << RangeText(options.min, options.max);
        m->Error(ContentErrorKind::OutOfRange, msg.str());
        return options.fallback;
    }
    return *f;
}

int JsonNode::Int(std::string_view key, const IntOptions& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return options.fallback;
    // AsInt has already reported a wrong type or an overflow, so the failed read returns without a
    // second error.
    auto v = m->AsInt();
    if (!v) return options.fallback;
    if ((options.min && *v < *options.min) || (options.max && *v > *options.max)) {
        m->Error(ContentErrorKind::OutOfRange, "value " + std::to_string(*v) + " is outside " +
                                                   RangeText(options.min, options.max));
        return options.fallback;
    }
    return *v;
}

bool JsonNode::Bool(std::string_view key, const BoolOptions& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return options.fallback;
    // Only the JSON literals true and false pass; 0, 1 and "true" are wrong types.
    if (!m->json().is_boolean()) {
        m->Error(ContentErrorKind::WrongType,
                 std::string("expected true or false, found ") + TypeName(m->json()));
        return options.fallback;
    }
    return m->json().get<bool>();
}

std::string JsonNode::String(std::string_view key, const StringOptions& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return options.fallback;
    auto s = m->AsString();
    // The fallback stands in for a wrong type and for a text over the length limit, both reported
    // by AsString.
    return s ? *s : options.fallback;
}

glm::vec3 JsonNode::Vec3(std::string_view key, const Vec3Options& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return options.fallback;
    auto v = m->AsVec3();
    // One bad component gives the whole fallback; good components are never mixed with it.
    return v ? *v : options.fallback;
}

// Accepts both letter cases. "#FF8000" gives red 255/255 = 1, green 128/255, about 0.502, blue 0
// and alpha 1. The length is tested first, so text[0] is not read from an empty text.
std::optional<glm::vec4> ParseHexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Starting from 1 leaves alpha opaque when the text has only three channels.
    glm::vec4 out(1.0f);
    const int channels = text.size() == 9 ? 4 : 3;
    for (int i = 0; i < channels; ++i) {
        // Channel i has its two digits at 1 + 2i and 2 + 2i, after the "#". For green in "#FF8000"
        // these are positions 3 and 4, the digits 8 and 0, so 8 * 16 + 0 = 128.
        const int hi = hex(text[static_cast<std::size_t>(1 + 2 * i)]);
        const int lo = hex(text[static_cast<std::size_t>(2 + 2 * i)]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return out;
}

glm::vec4 JsonNode::Color(std::string_view key, const ColorOptions& options) const {
    auto m = Member(key, {.required = options.required});
    if (!m) return options.fallback;
    auto s = m->AsString();
    if (!s) return options.fallback;
    auto c = ParseHexColor(*s);
    if (!c) {
        m->Error(
            ContentErrorKind::WrongType,
            "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + ShownValue(*s) + "\"");
        return options.fallback;
    }
    return *c;
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Counts the fewest insertions, removals and replacements that turn a into b, keeping one row of
// the usual table. After round i, row[j] is the distance between the first i characters of a and
// the first j of b. Swapped letters cost two: "raduis" to "radius" is 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which the loop has overwritten by the time it
        // is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are dropping a character of a, adding one of b, and keeping or
            // replacing one. row[j] still belongs to the previous row here, while row[j - 1] is
            // already new.
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// Case is dropped only for comparing; the name is returned as written in known. With equal
// distances the earlier entry wins, so the order of the list matters.
std::string NearestName(std::string_view name, std::initializer_list<std::string_view> known) {
    const std::string lowered = Lower(name);
    std::string_view best;
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    for (std::string_view k : known) {
        const std::size_t d = EditDistance(lowered, Lower(k));
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    // Close enough to be the same word mistyped: a third of its letters, at least two.
    const std::size_t limit = std::max<std::size_t>(2, name.size() / 3);
    // For "raduis" the limit is max(2, 6 / 3) = 2, which just admits "radius". "dist" is 4 away
    // from "distance" with a limit of 2, so it is left to the prefix search below. An empty list
    // keeps the distance at its maximum and fails here.
    if (bestDistance <= limit) return std::string(best);
    // Or a shortened name: "dist" for "distance".
    if (lowered.size() >= 3)
        for (std::string_view k : known)
            if (Lower(k).rfind(lowered, 0) == 0) return std::string(k);
    return {};
}

// The result is meant to be handed to a read as its key. When neither name is given it is
// `correct`, so a Missing error names the current spelling. Both names must be in the KnownMembers
// list, or a read under the old one trips the assertion in Member.
std::string_view JsonNode::Spelling(std::string_view correct, std::string_view old) const {
    if (!json_->is_object() || !Has(old)) return correct;
    if (!Has(correct)) return old;
    ErrorAt(old, ContentErrorKind::Duplicate,
            "\"" + std::string(correct) + "\" and its old spelling \"" + std::string(old) +
                "\" are both given: keep \"" + std::string(correct) + "\" and remove \"" +
                std::string(old) + "\"");
    return correct;
}

// Keeps views and copies no text, so the names must live as long as the node is read; string
// literals do. Another call replaces the list.
void JsonNode::KnownMembers(std::initializer_list<std::string_view> keys) const {
    known_.assign(keys.begin(), keys.end());
    // This also keeps known_ from being empty when no keys are given, so the assertion in Member
    // is active even then.
    known_.push_back("$schema");
    // No report here: the first Member call on this node reports the wrong type.
    if (!json_->is_object()) return;
    for (auto it = json_->begin(); it != json_->end(); ++it) {
        const std::string& key = it.key();
        if (key == "$schema" || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        std::string message = "unknown member \"" + ShownValue(key) + "\"";
        // With a near match only that name is suggested; otherwise the message lists the allowed
        // members.
        if (std::string near = NearestName(key, keys); !near.empty()) {
            message += " (did you mean \"" + near + "\"?)";
        } else {
            std::string list;
            for (std::string_view k : keys) {
                if (!list.empty()) list += ", ";
                list += k;
            }
            message += " (members here: " + list + ")";
        }
        ErrorAt(key, ContentErrorKind::UnknownMember, message);
    }
}

namespace {

// Reads the text once more as a stream of parse events, to name a key that an object lists
// twice: nlohmann keeps the last silently, and the designer's edit of the first would do nothing.
// (The library's parser with a callback does the same in time quadratic in an array's length.)
class DuplicateKeyFinder {
public:
    using json = nlohmann::json;
    // Keeps references, so the name and the error list must outlive the finder.
    DuplicateKeyFinder(const std::string& shownName, ContentErrors& errors)
        : shownName_(shownName), errors_(errors) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) {
        // The container is not counted in its parent yet: while it is open, the parent's index or
        // key must still point at it for Path.
        frames_.push_back({false, 0, {}, {}});
        return true;
    }
    bool key(json::string_t& key) {
        Frame& top = frames_.back();
        top.key = key;
        // The insertion fails for a key seen before in this object, so a key given three times is
        // reported twice. The same key in another object has its own frame and does not clash.
        if (!top.keys.insert(top.key).second)
            errors_.Add(ContentErrorKind::Duplicate, shownName_,
                        Path() + "/" + EscapeToken(top.key),
                        "member \"" + top.key +
                            "\" is given twice in one object; only the last would count");
        return true;
    }
    bool end_object() { return End(); }
    bool start_array(std::size_t) {
        frames_.push_back({true, 0, {}, {}});
        return true;
    }
    bool end_array() { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    // One open object or array. For an array, index is the element being read; for an object, key
    // is the latest key and keys holds those seen so far.
    struct Frame {
        bool array;
        std::size_t index;
        std::set<std::string> keys;
        std::string key;
    };
    bool Value() {
        // Counts an element once it is complete, so during element i the index is i. Values in an
        // object need no count, as key() names them.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    bool End() {
        // Popped before counting, since the closed container is itself one finished value of its
        // parent.
        frames_.pop_back();
        return Value();
    }
    // The pointer of the innermost open object or array.
    std::string Path() const {
        // The innermost frame is left out because its own key or index points inside it; the
        // frames around it lead to it. In {"a": [{}, {"b": 1, "b": 2}]} the second "b" finds key
        // "a" and index 1 outside, giving "/a/1", to which key() adds "/b".
        std::string out;
        // Appended in two steps: "/" + a temporary trips GCC 12's -Wrestrict at -O3.
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            out += '/';
            out +=
                frames_[i].array ? std::to_string(frames_[i].index) : EscapeToken(frames_[i].key);
        }
        return out;
    }

    const std::string& shownName_;
    ContentErrors& errors_;
    std::vector<Frame> frames_;
};

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ...".
std::string WithoutExceptionId(const char* what) {
    // A text without the bracketed id at its start is returned unchanged.
    std::string text = what;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    return text;
}

}  // namespace

// Returns the document even when keys are duplicated; those are only in the error list, so a value
// here does not mean that the text had no errors.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& shownName,
                                            ContentErrors& errors) {
    // UTF-16 and UTF-32 files start with a byte order mark or have a zero byte beside the first
    // character; nlohmann would only say "invalid literal".
    const bool utf16Mark = text.size() >= 2 && ((static_cast<unsigned char>(text[0]) == 0xFF &&
                                                 static_cast<unsigned char>(text[1]) == 0xFE) ||
                                                (static_cast<unsigned char>(text[0]) == 0xFE &&
                                                 static_cast<unsigned char>(text[1]) == 0xFF));
    // Catches files without a mark: "{" is 7B 00 or 00 7B in UTF-16, and well-formed JSON text
    // holds no raw zero byte.
    const bool zeroBytes = text.size() >= 2 && (text[0] == '\0' || text[1] == '\0');
    if (utf16Mark || zeroBytes) {
        errors.Add(ContentErrorKind::Syntax, shownName, "",
                   "the file is not UTF-8 text (UTF-16 or UTF-32?); save it as UTF-8");
        return std::nullopt;
    }
    try {
        // The parse comes first and throws on malformed text, so the finder runs only on text that
        // parsed and a syntax error is reported once.
        nlohmann::json json = nlohmann::json::parse(text.begin(), text.end());
        DuplicateKeyFinder finder(shownName, errors);
        nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
        return json;
    } catch (const nlohmann::json::parse_error& e) {
        errors.Add(ContentErrorKind::Syntax, shownName, "",
                   std::string("malformed JSON: ") + e.what());
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond what a double holds, such as 1e999.
        errors.Add(ContentErrorKind::OutOfRange, shownName, "",
                   WithoutExceptionId(e.what()) + ": numbers must fit a 32-bit float");
    } catch (const nlohmann::json::exception& e) {
        errors.Add(ContentErrorKind::Syntax, shownName, "",
                   "malformed JSON: " + WithoutExceptionId(e.what()));
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& diskPath,
                                           const std::string& shownName, ContentErrors& errors) {
    std::string text;
    // An empty result counts as success; otherwise it is the message to report. diskPath is what
    // gets opened, while errors carry shownName.
    if (std::string wrong = ReadBoundedFile(diskPath, kContentFileLimit, text); !wrong.empty()) {
        errors.Add(ContentErrorKind::Unreadable, shownName, "", std::move(wrong));
        return std::nullopt;
    }
    return ParseJsonText(text, shownName, errors);
}

}  // namespace tp
