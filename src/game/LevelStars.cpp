/*
 * Turns a finished match into stars and keeps the best of each level in the preference store, as
 * one integer per key. MarginOf and StarsForMargin only calculate, while StarBook reads through
 * Get, which every other reader and writer here goes through, and merges a new match in Record. An
 * absent value and a damaged one look the same to those callers: no record.
 */
#include "game/LevelStars.h"

#include <algorithm>
#include <cmath>

#include "engine/services/PreferenceStore.h"

namespace tp {

// The strictest bar is tried first: with a best margin of 30, a margin of 29 earns 3, 15 earns 2
// and 14.9 earns 1. At a best margin of 2 or less the second bar is no lower than the first, so 2
// stars cannot come out.
int StarsForMargin(float margin, float bestMargin) {
    if (margin >= bestMargin - 1.0f) return 3;
    if (margin >= bestMargin / 2.0f) return 2;
    return 1;
}

MatchMargin MarginOf(const ColorResultMap& result, PlayerColor player) {
    MatchMargin out;
    float rival = -1.0f;
    for (const auto& [color, status] : result) {
        if (color == player)
            out.playerPercent = status.percentCompleteValue;
        else
            rival = std::max(rival, status.percentCompleteValue);
    }
    // With no rival in the result the -1 becomes 0, so the margin equals the player's whole share.
    out.marginPercent = out.playerPercent - std::max(rival, 0.0f);
    return out;
}

StarBook::StarBook(StoreSource prefs, WarningSink warn)
    : prefs_(std::move(prefs)), warn_(std::move(warn)) {}

StarBook::StarBook(PreferenceStore& prefs, WarningSink warn)
    : StarBook([&prefs]() -> PreferenceStore& { return prefs; }, std::move(warn)) {}

std::string StarBook::KeyOf(std::string_view levelId) {
    std::string key("stars.");
    key += levelId;
    return key;
}

std::optional<StarRecord> StarBook::Decode(int value) {
    if (value < 0) return std::nullopt;
    StarRecord r;
    // The last decimal digit holds the stars: 87543 reads as 3 stars and a best share of 8754,
    // which is 87.54 percent.
    r.stars = value % 10;
    r.bestHundredths = value / 10;
    if (r.stars > 3 || r.bestHundredths > 10000) return std::nullopt;
    return r;
}

int StarBook::Encode(const StarRecord& record) {
    return record.bestHundredths * 10 + record.stars;
}

std::optional<StarRecord> StarBook::Get(std::string_view key) const {
    if (!prefs_().HasKey(key)) return std::nullopt;
    const std::optional<StarRecord> r = Decode(prefs_().GetInt(key, -1));
    if (!r && warned_.find(key) == warned_.end()) {
        warned_.emplace(key);
        if (warn_)
            warn_("the saved record \"" + std::string(key) +
                  "\" is damaged; the level shows no stars until it is played again");
    }
    return r;
}

int StarBook::StarsOf(std::string_view key) const {
    const std::optional<StarRecord> r = Get(key);
    return r ? r->stars : 0;
}

void StarBook::Prepare(std::string_view key) {
    if (!Get(key)) prefs_().SetInt(key, Encode(StarRecord{}));
}

StarOutcome StarBook::Record(std::string_view key, bool win, float playerPercent, int earned) {
    StarOutcome out;
    const std::optional<StarRecord> kept = Get(key);
    out.before = kept.value_or(StarRecord{});
    out.earned = win ? std::clamp(earned, 1, 3) : 0;
    // Clamping before the cast keeps the value within int and within what Decode accepts. The tiny
    // addend saves a product that rounding left a hair under a whole hundredth; 45.678 becomes
    // 4567.
    const int share = static_cast<int>(
        std::clamp(std::floor(static_cast<double>(playerPercent) * 100.0 + 1e-6), 0.0, 10000.0));
    out.after = out.before;
    out.newBest = !kept || share > out.before.bestHundredths;
    out.newStar = out.earned > out.before.stars;
    out.after.bestHundredths = std::max(out.before.bestHundredths, share);
    out.after.stars = std::max(out.before.stars, out.earned);
    // Stars and share are merged separately and may come from different matches: 2 stars at 6000,
    // then 1 star at 6500, stores 65002.
    if (!kept || out.newBest || out.newStar) prefs_().SetInt(key, Encode(out.after));
    return out;
}

}  // namespace tp
