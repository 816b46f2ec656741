/*
 * Reads typed values out of parsed JSON and records what is wrong in a shared ContentErrors list.
 * Text enters through ReadJsonFile or ParseJsonText; a JsonNode is then placed on the result, and
 * Member, Elements and Members step down to child nodes that carry a longer path. The keyed
 * readers go through Member, then convert the child and return the fallback if either step fails.
 * Nodes only point at the JSON document and the error list, so both must outlive every node made
 * from them.
 */
#include "platform/content/JsonNode.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace tp {

namespace {

// JSON pointer escaping of one reference token.
std::string EscapeToken(std::string_view key) {
    std::string out;
    // One pass over the input keeps the "~" of a fresh escape from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

const char* TypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    // Covers integers and floats alike, so a fraction given where an integer is wanted reads
    // "expected an integer, found a number".
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

}  // namespace

JsonNode::JsonNode(const nlohmann::json& json, std::string file, ContentErrors& errors,
                   std::string path)
    : json_(&json), file_(std::move(file)), errors_(&errors), path_(std::move(path)) {}

// Tests for an object first, so asking a node of another type gives false and reports nothing. A
// member whose value is null still counts as present.
bool JsonNode::Has(std::string_view key) const {
    return json_->is_object() && json_->contains(key);
}

std::string JsonNode::PathOf(std::string_view key) const { return path_ + "/" + EscapeToken(key); }

void JsonNode::Error(ContentErrorKind kind, std::string message) const {
    errors_->Add(kind, file_, path_, std::move(message));
}

// Reports against a child of this node without needing the child to exist, which is how Member
// gives a missing key its own path.
void JsonNode::ErrorAt(std::string_view key, ContentErrorKind kind, std::string message) const {
    errors_->Add(kind, file_, PathOf(key), std::move(message));
}

// The base of the keyed readers. `required` only silences the report for an absent key: a node
// that is no object is reported even for an optional member. A null value counts as present, so
// the typed read that follows reports it as a wrong type.
std::optional<JsonNode> JsonNode::Member(std::string_view key, bool required) const {
    if (!json_->is_object()) {
        Error(ContentErrorKind::WrongType, std::string("expected an object, found ") + TypeName(*json_));
        return std::nullopt;
    }
    auto it = json_->find(key);
    if (it == json_->end()) {
        if (required) ErrorAt(key, ContentErrorKind::Missing, "required member is missing");
        return std::nullopt;
    }
    return JsonNode(*it, file_, *errors_, PathOf(key));
}

std::optional<JsonNode> JsonNode::Object(std::string_view key, bool required) const {
    auto m = Member(key, required);
    if (!m) return std::nullopt;
    if (!m->IsObject()) {
        // Reported through the child, so the path names the member and not its parent.
        m->Error(ContentErrorKind::WrongType, std::string("expected an object, found ") + TypeName(m->json()));
        return std::nullopt;
    }
    return m;
}

std::vector<JsonNode> JsonNode::Elements() const {
    std::vector<JsonNode> out;
    if (!json_->is_array()) {
        Error(ContentErrorKind::WrongType, std::string("expected an array, found ") + TypeName(*json_));
        return out;
    }
    // Each child gets its zero-based index as path token: the second element of "/items" is
    // "/items/1".
    out.reserve(json_->size());
    for (std::size_t i = 0; i < json_->size(); ++i)
        out.emplace_back((*json_)[i], file_, *errors_, path_ + "/" + std::to_string(i));
    return out;
}

// An absent optional array and an empty one both come back as an empty vector; callers that must
// tell them apart need Has.
std::vector<JsonNode> JsonNode::Array(std::string_view key, bool required) const {
    auto m = Member(key, required);
    if (!m) return {};
    return m->Elements();
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
    std::vector<std::pair<std::string, JsonNode>> out;
    if (!json_->is_object()) {
        Error(ContentErrorKind::WrongType, std::string("expected an object, found ") + TypeName(*json_));
        return out;
    }
    // nlohmann::json keeps objects in a sorted map by default, so members come in key order, not
    // in the order of the file.
    for (auto it = json_->begin(); it != json_->end(); ++it)
        out.emplace_back(it.key(), JsonNode(it.value(), file_, *errors_, PathOf(it.key())));
    return out;
}

std::optional<float> JsonNode::AsFloat() const {
    if (!json_->is_number()) {
        Error(ContentErrorKind::WrongType, std::string("expected a number, found ") + TypeName(*json_));
        return std::nullopt;
    }
    const double d = json_->get<double>();
    // The check has to follow the narrowing: 1e39 is finite as a double but becomes infinity as an
    // IEEE 32-bit float.
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) {
        Error(ContentErrorKind::OutOfRange, "number does not fit a 32-bit float");
        return std::nullopt;
    }
    return f;
}

std::optional<int> JsonNode::AsInt() const {
    // Goes by how the number is written: 3 is accepted, while 3.0 is stored as a float and
    // refused.
    if (!json_->is_number_integer()) {
        Error(ContentErrorKind::WrongType, std::string("expected an integer, found ") + TypeName(*json_));
        return std::nullopt;
    }
    // The parser stores non-negative integers as unsigned 64-bit. Reading those as signed could
    // wrap a huge value to a negative one, so they are compared with the int limit while still
    // unsigned.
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
        Error(ContentErrorKind::WrongType, std::string("expected a string, found ") + TypeName(*json_));
        return std::nullopt;
    }
    return json_->get<std::string>();
}

std::optional<glm::vec3> JsonNode::AsVec3() const {
    // The size is settled here, before the loop below indexes three elements.
    if (!json_->is_array() || json_->size() != 3) {
        Error(ContentErrorKind::WrongType, "expected [x, y, z]");
        return std::nullopt;
    }
    glm::vec3 v(0.0f);
    bool ok = true;
    auto elems = Elements();
    // Goes on after a bad component so that each one is reported: [1, "a", null] gives two errors,
    // at indexes 1 and 2, and no vector.
    for (int i = 0; i < 3; ++i) {
        auto f = elems[static_cast<std::size_t>(i)].AsFloat();
        if (!f) ok = false;
        else v[i] = *f;
    }
    if (!ok) return std::nullopt;
    return v;
}

// The fallback is returned as given, without being checked against min and max.
float JsonNode::Float(std::string_view key, float fallback, std::optional<float> min,
                      std::optional<float> max, bool required) const {
    auto m = Member(key, required);
    if (!m) return fallback;
    auto f = m->AsFloat();
    if (!f) return fallback;
    // Bounds are inclusive: with min 0 and max 1, the value 1 passes, while 1.5 is reported as
    // "value 1.5 is outside [0, 1]".
    if ((min && *f < *min) || (max && *f > *max)) {
        std::ostringstream msg;
        msg << "value " << *f << " is outside ";
        if (min && max) msg << "[" << *min << ", " << *max << "]";
        else if (min) msg << "the range >= " << *min;
        else msg << "the range <= " << *max;
        m->Error(ContentErrorKind::OutOfRange, msg.str());
        return fallback;
    }
    return *f;
}

int JsonNode::Int(std::string_view key, int fallback, std::optional<int> min, std::optional<int> max,
                  bool required) const {
    auto m = Member(key, required);
    if (!m) return fallback;
    auto v = m->AsInt();
    if (!v) return fallback;
    if ((min && *v < *min) || (max && *v > *max)) {
        std::string msg = "value " + std::to_string(*v) + " is outside ";
        if (min && max) msg += "[" + std::to_string(*min) + ", " + std::to_string(*max) + "]";
        else if (min) msg += "the range >= " + std::to_string(*min);
        else msg += "the range <= " + std::to_string(*max);
        m->Error(ContentErrorKind::OutOfRange, msg);
        return fallback;
    }
    return *v;
}

bool JsonNode::Bool(std::string_view key, bool fallback, bool required) const {
    auto m = Member(key, required);
    if (!m) return fallback;
    // No conversion from numbers or text: 0, 1 and "true" are reported as wrong types.
    if (!m->json().is_boolean()) {
        m->Error(ContentErrorKind::WrongType, std::string("expected true or false, found ") + TypeName(m->json()));
        return fallback;
    }
    return m->json().get<bool>();
}

std::string JsonNode::String(std::string_view key, std::string fallback, bool required) const {
    auto m = Member(key, required);
    if (!m) return fallback;
    auto s = m->AsString();
    // An empty string in the file is a valid value and does not trigger the fallback.
    return s ? *s : fallback;
}

glm::vec3 JsonNode::Vec3(std::string_view key, glm::vec3 fallback, bool required) const {
    auto m = Member(key, required);
    if (!m) return fallback;
    auto v = m->AsVec3();
    return v ? *v : fallback;
}

std::optional<glm::vec4> ParseHexColor(std::string_view text) {
    // The length check comes first, so text[0] is never read from an empty view and the digit
    // pairs below stay within the text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Starting from ones leaves alpha at 1 when the text has only six digits.
    glm::vec4 out(1.0f);
    const int channels = text.size() == 9 ? 4 : 3;
    for (int i = 0; i < channels; ++i) {
        // Channel i takes the characters at 1 + 2i and 2 + 2i. In "#FF8000" green (i = 1) reads
        // '8' and '0' at positions 3 and 4: 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        const int hi = hex(text[static_cast<std::size_t>(1 + 2 * i)]);
        const int lo = hex(text[static_cast<std::size_t>(2 + 2 * i)]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return out;
}

glm::vec4 JsonNode::Color(std::string_view key, glm::vec4 fallback, bool required) const {
    auto m = Member(key, required);
    if (!m) return fallback;
    auto s = m->AsString();
    if (!s) return fallback;
    auto c = ParseHexColor(*s);
    // AsString has already reported a value that is no string, so this covers only strings of the
    // wrong form.
    if (!c) {
        m->Error(ContentErrorKind::WrongType, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + *s + "\"");
        return fallback;
    }
    return *c;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& shownName,
                                            ContentErrors& errors) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The path stays empty because no node exists yet; the parser's own message tells where in
        // the text it stopped.
        errors.Add(ContentErrorKind::Syntax, shownName, "", std::string("malformed JSON: ") + e.what());
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& diskPath, const std::string& shownName,
                                           ContentErrors& errors) {
    // Binary mode keeps line endings as they are on disk, so positions in parser messages refer to
    // the file's real bytes.
    std::ifstream in(diskPath, std::ios::binary);
    if (!in) {
        errors.Add(ContentErrorKind::Unreadable, shownName, "", "cannot read the file");
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file reaches the parser as empty text and is reported as Syntax, not Unreadable.
    return ParseJsonText(buf.str(), shownName, errors);
}

}  // namespace tp
