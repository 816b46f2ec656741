#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tp {

// The analytics events the game sends, with their parameters: the one list the game's sender
// and the collector's validation share. An event the game starts to send is added here, or the
// collector refuses it (a test plays matches and checks every event it reports).
// kDate: a calendar date as text, YYYY-MM-DD.
enum class AnalyticsParamType { kInt, kBool, kDate };

struct AnalyticsParamRule {
    std::string_view name;
    AnalyticsParamType type = AnalyticsParamType::kInt;
    std::int64_t min = 0;  // kInt only, inclusive
    std::int64_t max = 0;
};

struct AnalyticsEventRule {
    std::string_view name;
    std::span<const AnalyticsParamRule> params;  // all required, in this order when sent
};

[[nodiscard]] std::span<const AnalyticsEventRule> AnalyticsEventRules();
[[nodiscard]] const AnalyticsEventRule* FindAnalyticsEventRule(std::string_view name);

// Why an event's "name" and "params" are refused, or "" when they are accepted: the name must be
// in the table, every parameter of its rule present with its type and range, no other.
[[nodiscard]] std::string CheckAnalyticsEvent(std::string_view name, const nlohmann::json& params);

}  // namespace tp
