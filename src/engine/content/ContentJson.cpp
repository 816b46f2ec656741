/*
 * Turns an ordered JSON value into indented text by one recursive walk that appends to a single
 * string. Members come out in the order the value stores them. Arrays take one of two forms: one
 * that holds an object or array is spread over lines, and the rest stay on one line.
 */
#include "engine/content/ContentJson.h"

#include <algorithm>

namespace tp {

namespace {

// An empty array counts as flat too, so it is written as "[]".
bool IsFlat(const nlohmann::ordered_json& j) {
    return j.is_array() && std::none_of(j.begin(), j.end(), [](const nlohmann::ordered_json& e) {
               return e.is_object() || e.is_array();
           });
}

void Write(const nlohmann::ordered_json& j, int depth, std::string& out) {
    const std::string pad(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    const std::string close(static_cast<std::size_t>(2 * depth), ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            // The key is dumped as a JSON string so that quotes and control characters in it are
            // escaped.
            out += pad + nlohmann::ordered_json(it.key()).dump() + ": ";
            Write(it.value(), depth + 1, out);
        }
        out += "\n" + close + "}";
    } else if (j.is_array() && !j.empty() && !IsFlat(j)) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) out += ",\n";
            out += pad;
            Write(j[i], depth + 1, out);
        }
        out += "\n" + close + "]";
    } else if (j.is_array()) {
        out += "[";
        for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else {
        out += j.dump();
    }
}

}  // namespace

std::string DumpContentJson(const nlohmann::ordered_json& json) {
    std::string out;
    Write(json, 0, out);
    out += "\n";
    return out;
}

}  // namespace tp
