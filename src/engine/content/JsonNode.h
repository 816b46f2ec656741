#pragma once

#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentErrors.h"

namespace tp {

// Named options of JsonNode's reads, written with designated initialisers:
//   node.Float("radius", {.required = false, .min = 0.01f, .max = 5.0f, .fallback = 0.16f})
// `fallback` is what a read returns when the member is absent or wrong.
struct MemberOptions {
    bool required = true;
};
struct ArrayOptions {
    bool required = true;
    // More elements are an error, and only the first maxSize are returned: a typo must not
    // make a loader work through millions of entries.
    std::size_t maxSize = std::numeric_limits<std::size_t>::max();
};
struct FloatOptions {
    bool required = true;
    std::optional<float> min = std::nullopt;
    std::optional<float> max = std::nullopt;
    float fallback = 0.0f;
};
struct IntOptions {
    bool required = true;
    std::optional<int> min = std::nullopt;
    std::optional<int> max = std::nullopt;
    int fallback = 0;
};
struct BoolOptions {
    bool required = true;
    bool fallback = false;
};
struct StringOptions {
    bool required = true;
    std::string fallback = {};
};
struct Vec3Options {
    bool required = true;
    glm::vec3 fallback{0.0f};
};
struct ColorOptions {
    bool required = true;
    glm::vec4 fallback{1.0f};
};

// A position in a parsed JSON document that reads typed values and reports what is wrong with
// them, with the file and the JSON pointer, into a shared error list. Reads never throw: a bad
// or missing value is reported and the fallback returned, so one pass finds every error.
class JsonNode {
public:
    JsonNode(const nlohmann::json& json, std::string file, ContentErrors& errors,
             std::string path = "");

    [[nodiscard]] const nlohmann::json& json() const { return *json_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] ContentErrors& errors() const { return *errors_; }
    [[nodiscard]] bool IsObject() const { return json_->is_object(); }
    [[nodiscard]] bool IsArray() const { return json_->is_array(); }
    [[nodiscard]] bool Has(std::string_view key) const;
    [[nodiscard]] std::string PathOf(std::string_view key) const;

    // The member `key`; reports Missing when absent and required, and returns nullopt.
    [[nodiscard]] std::optional<JsonNode> Member(std::string_view key,
                                                 const MemberOptions& options = {}) const;
    [[nodiscard]] std::optional<JsonNode> Object(std::string_view key,
                                                 const MemberOptions& options = {}) const;
    // The elements of the array `key` (empty with an error when it is no array).
    [[nodiscard]] std::vector<JsonNode> Array(std::string_view key,
                                              const ArrayOptions& options = {}) const;
    // This node as an array.
    [[nodiscard]] std::vector<JsonNode> Elements(
        std::size_t maxSize = std::numeric_limits<std::size_t>::max()) const;
    [[nodiscard]] std::vector<std::pair<std::string, JsonNode>> Members() const;

    // Reports every member of this object not in `keys` ("$schema" is always allowed), with the
    // nearest known name. Reads of a member not in `keys` are then a programming error.
    void KnownMembers(std::initializer_list<std::string_view> keys) const;

    // The name to read a member under that content may still spell the old way: `old` when only
    // it is given, `correct` otherwise. Both given is a Duplicate error that says which to keep.
    [[nodiscard]] std::string_view Spelling(std::string_view correct, std::string_view old) const;

    // Numbers are read as 32-bit floats; min and max are inclusive bounds.
    float Float(std::string_view key, const FloatOptions& options = {}) const;
    int Int(std::string_view key, const IntOptions& options = {}) const;
    bool Bool(std::string_view key, const BoolOptions& options = {}) const;
    std::string String(std::string_view key, const StringOptions& options = {}) const;
    glm::vec3 Vec3(std::string_view key, const Vec3Options& options = {}) const;
    // "#RRGGBB" or "#RRGGBBAA" to 0..1 RGBA.
    glm::vec4 Color(std::string_view key, const ColorOptions& options = {}) const;

    // Reads this node itself.
    [[nodiscard]] std::optional<float> AsFloat() const;
    [[nodiscard]] std::optional<glm::vec3> AsVec3() const;
    [[nodiscard]] std::optional<std::string> AsString() const;
    [[nodiscard]] std::optional<int> AsInt() const;

    void Error(ContentErrorKind kind, std::string message) const;
    void ErrorAt(std::string_view key, ContentErrorKind kind, std::string message) const;

private:
    const nlohmann::json* json_;
    std::string file_;
    ContentErrors* errors_;
    std::string path_;
    // The members KnownMembers was given, for the check that reads stay within them.
    mutable std::vector<std::string_view> known_;
};

// The known name closest to `name` (case first, then edit distance), or "" when none is close.
[[nodiscard]] std::string NearestName(std::string_view name,
                                      std::initializer_list<std::string_view> known);

// Reads and parses a JSON file; reports Unreadable or Syntax and returns nullopt on failure.
std::optional<nlohmann::json> ReadJsonFile(const std::string& diskPath,
                                           const std::string& shownName, ContentErrors& errors);
std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& shownName,
                                            ContentErrors& errors);

// "#RRGGBB" / "#RRGGBBAA" to 0..1 RGBA.
std::optional<glm::vec4> ParseHexColor(std::string_view text);

}  // namespace tp
