/*
 * Writes an ordered JSON value as text with a chosen indent, or compactly when the indent is
 * negative. One recursive function does the layout and sends floating-point numbers through
 * FormatFloat as 32-bit values. JsonFloat prepares floats for such a tree, turning whole ones into
 * integers.
 */
#include "engine/content/JsonWriter.h"

#include <cmath>

#include "engine/math/FloatText.h"

namespace tp {

namespace {

void Write(const nlohmann::ordered_json& j, int indent, int depth, std::string& out) {
    auto newline = [&](int d) {
        // A negative indent drops line breaks and padding; an indent of 0 still breaks lines.
        if (indent < 0) return;
        out += '\n';
        out.append(static_cast<std::size_t>(indent * d), ' ');
    };
    switch (j.type()) {
        case nlohmann::json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                out += nlohmann::ordered_json(it.key()).dump();
                out += indent < 0 ? ":" : ": ";
                Write(it.value(), indent, depth + 1, out);
            }
            newline(depth);
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            if (j.empty()) {
                out += "[]";
                return;
            }
            // Short arrays of plain values stay on one line: [540, 960, 0].
            bool flat = j.size() <= 4;
            // A fifth value or one nested object or array puts every element on its own line.
            for (const auto& e : j) flat = flat && !e.is_structured();
            out += '[';
            bool first = true;
            for (const auto& e : j) {
                if (!first) out += flat && indent >= 0 ? ", " : ",";
                first = false;
                if (!flat) newline(depth + 1);
                Write(e, indent, depth + 1, out);
            }
            if (!flat) newline(depth);
            out += ']';
            return;
        }
        case nlohmann::json::value_t::number_float:
            // A float widened to double would dump as 0.10000000149011612 for 0.1f; narrowing
            // restores the float it came from.
            out += FormatFloat(static_cast<float>(j.get<double>()));
            return;
        default:
            out += j.dump();
            return;
    }
}

}  // namespace

std::string DumpJson(const nlohmann::ordered_json& json, int indent) {
    std::string out;
    Write(json, indent, 0, out);
    return out;
}

nlohmann::ordered_json JsonFloat(float value) {
    // 540.0f is stored as the integer 540. The bound keeps the cast well inside the int64_t range;
    // larger whole values stay floating-point.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15f)
        return static_cast<std::int64_t>(value);
    // JSON has no notation for infinity or NaN, so they become null.
    if (!std::isfinite(value)) return nullptr;
    return static_cast<double>(value);
}

}  // namespace tp
