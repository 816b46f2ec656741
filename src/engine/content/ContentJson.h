#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tp {

// Authored content as the tools write it back: objects and lists of objects one member or
// entry per line, indented by two; a list of plain values (a point [x, y, z], a control point
// ["track", 1]) on one line. Numbers keep the text nlohmann gives them.
std::string DumpContentJson(const nlohmann::ordered_json& json);

}  // namespace tp
