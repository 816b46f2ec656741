#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tp {

// JSON text in which every floating-point number is a 32-bit float written in its shortest
// plain decimal form (no exponent, no fraction when whole): 1532, 1, 45.822453. Keys keep the
// document's order. indent < 0 writes one line.
std::string DumpJson(const nlohmann::ordered_json& json, int indent = 2);

// A float as a JSON number: an integer when whole (so it prints without a fraction).
nlohmann::ordered_json JsonFloat(float value);

}  // namespace tp
