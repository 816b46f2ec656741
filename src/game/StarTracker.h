#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/LevelStars.h"

namespace tp {

class ClickController;
struct ContentSet;
class Engine;
class GameScene;

// A level's stable id (LevelId of the level records): its file name without ".json".
std::string LevelIdOf(const std::string& fileName);
// The index in the sequence (game.json "levels") of the level with this id; -1: none.
int SequenceIndexOf(const ContentSet& content, const std::string& id);

// Decides the stars of every finished match from its margin and the level's best margin, and
// keeps them with the player's progress. Listens to the controller; tells `onOutcome` before
// the result panel is scheduled.
class StarTracker {
public:
    // The best margins come from the content's level records (content/records.json).
    StarTracker(Engine& engine, ClickController& controller, const GameScene& scene);
    StarTracker(const StarTracker&) = delete;
    StarTracker& operator=(const StarTracker&) = delete;

    [[nodiscard]] StarBook& book() { return book_; }
    [[nodiscard]] const StarBook& book() const { return book_; }
    // The record key of the level being played ("stars.ID", "stars.daily.YYYY-MM-DD").
    [[nodiscard]] const std::string& key() const { return key_; }
    // The best margin of the level being played, when its record has one.
    [[nodiscard]] std::optional<float> bestMargin() const { return bestMargin_; }
    // What the last finished match earned; empty before the first.
    [[nodiscard]] const std::optional<StarOutcome>& last() const { return last_; }

    [[nodiscard]] std::optional<float> BestMarginOf(const std::string& id) const;
    // The id a daily level's record is kept under: "daily." and the date.
    static constexpr const char* kDailyPrefix = "daily.";
    [[nodiscard]] static std::string DailyId(const std::string& date) {
        return kDailyPrefix + date;
    }

    std::function<void(const StarOutcome&)> onOutcome;
    // The best margin of the daily level being played (its record ships with its seed).
    std::optional<float> dailyBestMargin;

private:
    void OnLevelSetUp();
    void OnMatchFinished(bool win, const ColorResultMap& result);

    Engine& engine_;
    ClickController& controller_;
    const GameScene& scene_;
    StarBook book_;
    std::string key_;
    std::optional<float> bestMargin_;
    std::optional<StarOutcome> last_;
};

}  // namespace tp
