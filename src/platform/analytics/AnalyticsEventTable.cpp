/*
 * Holds the fixed table of event names and parameter rules, and checks an event's JSON against it.
 * Each rule is a span over one of the constant arrays, which live as long as the program, so the
 * pointers and spans handed out stay valid. CheckAnalyticsEvent looks the rule up by exact name,
 * walks its parameters in table order and returns the text of the first failure.
 */
#include "platform/analytics/AnalyticsEventTable.h"

#include <array>
#include <limits>

#include "platform/locale/LocalDate.h"
namespace tp {

namespace {

// Inclusive: 2147483647 is accepted and 2147483648 is out of range.
constexpr std::int64_t kLevelMax = std::numeric_limits<std::int32_t>::max();

constexpr std::array kLevelStartParams = {
    AnalyticsParamRule{"level", AnalyticsParamType::kInt, 0, kLevelMax},
};
constexpr std::array kLevelFinishParams = {
    AnalyticsParamRule{"level", AnalyticsParamType::kInt, 0, kLevelMax},
    AnalyticsParamRule{"win", AnalyticsParamType::kBool},
};
// A skipped level carries its counter, as a level_finish would.
constexpr std::array kLevelSkipParams = {
    AnalyticsParamRule{"level", AnalyticsParamType::kInt, 0, kLevelMax},
};
// Replays from the level map and daily levels: "level" is the level replayed, "current" the
// sequence's counter, which they never move.
constexpr std::array kReplayStartParams = {
    AnalyticsParamRule{"level", AnalyticsParamType::kInt, 0, kLevelMax},
    AnalyticsParamRule{"current", AnalyticsParamType::kInt, 0, kLevelMax},
};
constexpr std::array kReplayFinishParams = {
    AnalyticsParamRule{"level", AnalyticsParamType::kInt, 0, kLevelMax},
    AnalyticsParamRule{"current", AnalyticsParamType::kInt, 0, kLevelMax},
    AnalyticsParamRule{"win", AnalyticsParamType::kBool},
};
constexpr std::array kDailyStartParams = {
    AnalyticsParamRule{"date", AnalyticsParamType::kDate},
    AnalyticsParamRule{"current", AnalyticsParamType::kInt, 0, kLevelMax},
};
constexpr std::array kDailyFinishParams = {
    AnalyticsParamRule{"date", AnalyticsParamType::kDate},
    AnalyticsParamRule{"current", AnalyticsParamType::kInt, 0, kLevelMax},
    AnalyticsParamRule{"win", AnalyticsParamType::kBool},
};
// Spans point into the arrays above, so those must keep static storage; a temporary list here
// would leave a rule dangling.
const std::array kRules = {
    AnalyticsEventRule{"level_start", kLevelStartParams},
    AnalyticsEventRule{"level_finish", kLevelFinishParams},
    AnalyticsEventRule{"level_skip", kLevelSkipParams},
    AnalyticsEventRule{"replay_start", kReplayStartParams},
    AnalyticsEventRule{"replay_finish", kReplayFinishParams},
    AnalyticsEventRule{"daily_start", kDailyStartParams},
    AnalyticsEventRule{"daily_finish", kDailyFinishParams},
};

}  // namespace

std::span<const AnalyticsEventRule> AnalyticsEventRules() {
    return kRules;
}

const AnalyticsEventRule* FindAnalyticsEventRule(std::string_view name) {
    for (const AnalyticsEventRule& rule : kRules)
        if (rule.name == name) return &rule;
    return nullptr;
}

// The object test comes before any lookup, and type is tested before value, so the get calls below
// only run on JSON of the matching kind.
std::string CheckAnalyticsEvent(std::string_view name, const nlohmann::json& params) {
    const AnalyticsEventRule* rule = FindAnalyticsEventRule(name);
    if (!rule) return "unknown event name";
    if (!params.is_object()) return "params is not an object";
    for (const AnalyticsParamRule& p : rule->params) {
        const auto it = params.find(std::string(p.name));
        if (it == params.end()) return "params." + std::string(p.name) + " is missing";
        if (p.type == AnalyticsParamType::kBool) {
            if (!it->is_boolean()) return "params." + std::string(p.name) + " is not a bool";
            continue;
        }
        if (p.type == AnalyticsParamType::kDate) {
            if (!it->is_string() || !ParseDate(it->get<std::string>()))
                return "params." + std::string(p.name) + " is not a date YYYY-MM-DD";
            continue;
        }
        // Judged by how the number is stored, not by its value: 5.0 is a float in JSON and is
        // refused, as is "5".
        if (!it->is_number_integer()) return "params." + std::string(p.name) + " is not an integer";
        // The library keeps non-negative parsed integers as unsigned, and these are compared as
        // unsigned first: 18446744073709551615 read as signed would become -1. With max 2147483647
        // it fails the first comparison, and the cast for the min test is then not reached. A
        // level of -1 takes the signed branch and fails there.
        const bool negative = it->is_number_unsigned() ? false : it->get<std::int64_t>() < 0;
        const bool inRange = it->is_number_unsigned()
                                 ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(p.max) &&
                                       static_cast<std::int64_t>(it->get<std::uint64_t>()) >= p.min
                                 : !(negative && p.min >= 0) && it->get<std::int64_t>() >= p.min &&
                                       it->get<std::int64_t>() <= p.max;
        if (!inRange) return "params." + std::string(p.name) + " is out of range";
    }
    // Every parameter of the rule has been found by now and names within a rule differ, so an
    // unequal size can only mean extra members: level_start with "level" and "win" has 2 against
    // 1.
    if (params.size() != rule->params.size()) return "params has a member the event does not take";
    return "";
}

}  // namespace tp
