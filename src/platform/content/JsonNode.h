#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/ContentErrors.h"

namespace tp {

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

    // The member `key`; reports Missing when absent (unless optional) and returns nullopt.
    [[nodiscard]] std::optional<JsonNode> Member(std::string_view key, bool required = true) const;
    [[nodiscard]] std::optional<JsonNode> Object(std::string_view key, bool required = true) const;
    // The elements of the array `key` (empty with an error when it is no array).
    [[nodiscard]] std::vector<JsonNode> Array(std::string_view key, bool required = true) const;
    [[nodiscard]] std::vector<JsonNode> Elements() const;  // this node as an array
    [[nodiscard]] std::vector<std::pair<std::string, JsonNode>> Members() const;

    // Numbers are read as 32-bit floats; min/max are inclusive bounds.
    float Float(std::string_view key, float fallback, std::optional<float> min = std::nullopt,
                std::optional<float> max = std::nullopt, bool required = true) const;
    int Int(std::string_view key, int fallback, std::optional<int> min = std::nullopt,
            std::optional<int> max = std::nullopt, bool required = true) const;
    bool Bool(std::string_view key, bool fallback, bool required = true) const;
    std::string String(std::string_view key, std::string fallback = {}, bool required = true) const;
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback = glm::vec3(0.0f),
                   bool required = true) const;
    // "#RRGGBB" or "#RRGGBBAA" to linear-free 0..1 RGBA.
    glm::vec4 Color(std::string_view key, glm::vec4 fallback = glm::vec4(1.0f),
                    bool required = true) const;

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
};

// Reads and parses a JSON file; reports Unreadable or Syntax and returns nullopt on failure.
std::optional<nlohmann::json> ReadJsonFile(const std::string& diskPath, const std::string& shownName,
                                           ContentErrors& errors);
std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& shownName,
                                            ContentErrors& errors);

// "#RRGGBB" / "#RRGGBBAA" to 0..1 RGBA.
std::optional<glm::vec4> ParseHexColor(std::string_view text);

}  // namespace tp
