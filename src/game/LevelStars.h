#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "shared/ColorMaps.h"
#include "shared/PlayerColor.h"

namespace tp {

class PreferenceStore;

// Stars of a win: 3 when its margin m is at least B - 1, 2 when at least B / 2, else 1, where
// B is the best margin the solver found for the level. A loss earns none.
[[nodiscard]] int StarsForMargin(float margin, float bestMargin);

// The player's share and margin (share minus the best rival's, in points) of a result, as the
// solver measures them.
struct MatchMargin {
    float playerPercent = 0.0f;
    float marginPercent = 0.0f;
};
[[nodiscard]] MatchMargin MarginOf(const ColorResultMap& result, PlayerColor player);

// What the player keeps of one level: its stars (0 to 3) and best share (hundredths of a
// percent, 0 to 10000).
struct StarRecord {
    int stars = 0;
    int bestHundredths = 0;
};

// What one finished match changed in a record.
struct StarOutcome {
    int earned = 0;  // stars of this match
    StarRecord before;
    StarRecord after;
    bool newBest = false;  // a share above the one kept (the first finished match included)
    bool newStar = false;  // more stars than kept
};

// The records kept with the player's progress, one preference per level id: "stars.ID" (and
// "stars.daily.YYYY-MM-DD" for daily levels) holding best share x 10 + stars, one integer, so
// each record is written in one atomic save. A value that does not decode is read as no
// record, with one warning per key and run; the next finished match replaces it.
class StarBook {
public:
    using WarningSink = std::function<void(std::string_view)>;
    // The store is asked for at every use: an engine's store may be replaced after start-up.
    using StoreSource = std::function<PreferenceStore&()>;
    StarBook(StoreSource prefs, WarningSink warn);
    StarBook(PreferenceStore& prefs, WarningSink warn);

    [[nodiscard]] static std::string KeyOf(std::string_view levelId);
    [[nodiscard]] static std::optional<StarRecord> Decode(int value);
    [[nodiscard]] static int Encode(const StarRecord& record);

    // The record kept under `key` (KeyOf), empty when there is none (or it is damaged).
    [[nodiscard]] std::optional<StarRecord> Get(std::string_view key) const;
    [[nodiscard]] int StarsOf(std::string_view key) const;
    // Makes sure the key is stored (an empty record when absent), so that keeping the match's
    // result later writes in place; called while a level is set up.
    void Prepare(std::string_view key);
    // Keeps a finished match: stars only ever go up, the best share too. Allocates nothing
    // once Prepare has run for the key.
    StarOutcome Record(std::string_view key, bool win, float playerPercent, int earned);

private:
    StoreSource prefs_;
    WarningSink warn_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace tp
