/*
 * Follows the controller through each match and turns its result into stars. Setting up a level
 * fixes the record key and the best margin to measure against; finishing the match uses both,
 * records the outcome in the book and passes it on. Set-up must therefore come before the finish
 * it belongs to.
 */
#include "game/StarTracker.h"

#include "engine/scene/Engine.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/LevelRecords.h"

namespace tp {

std::string LevelIdOf(const std::string& fileName) {
    return LevelId(fileName);
}

// Each entry of `levels` is an index into levelFileNames; the result is the position in `levels`,
// not that file index. A level listed twice gives its first position.
int SequenceIndexOf(const ContentSet& content, const std::string& id) {
    for (std::size_t i = 0; i < content.levels.size(); ++i)
        if (LevelIdOf(content.levelFileNames[static_cast<std::size_t>(content.levels[i])]) == id)
            return static_cast<int>(i);
    return -1;
}

StarTracker::StarTracker(Engine& engine, ClickController& controller, const GameScene& scene)
    : engine_(engine),
      controller_(controller),
      scene_(scene),
      book_([&engine]() -> PreferenceStore& { return engine.prefs(); },
            [&engine](std::string_view w) { engine.log().Warning(w); }) {
    // Both handlers hold `this`, so the tracker must stay alive for as long as the controller can
    // call them.
    controller.levelSetUp = [this] { OnLevelSetUp(); };
    controller.matchFinished = [this](bool win, const ColorResultMap& result) {
        OnMatchFinished(win, result);
    };
}

std::optional<float> StarTracker::BestMarginOf(const std::string& id) const {
    const LevelRecord* record = scene_.content().records.Find(id);
    if (!record) return std::nullopt;
    return record->marginPercent;
}

void StarTracker::OnLevelSetUp() {
    std::string id;
    if (controller_.playPath == ClickController::PlayPath::Daily) {
        id = DailyId(controller_.dailyDate);
        // Copied here, so dailyBestMargin has to be set before the daily level is set up.
        bestMargin_ = dailyBestMargin;
    } else {
        const int file = scene_.FileIndexOf(controller_.curLevelPrefab);
        const auto& names = scene_.content().levelFileNames;
        if (file >= 0 && static_cast<std::size_t>(file) < names.size())
            id = LevelIdOf(names[static_cast<std::size_t>(file)]);
        bestMargin_ = BestMarginOf(id);
    }
    key_ = StarBook::KeyOf(id);
    book_.Prepare(key_);
}

void StarTracker::OnMatchFinished(bool win, const ColorResultMap& result) {
    const MatchMargin m = MarginOf(result, controller_.playerColor);
    // Without the solver's figure a win still earns its one star.
    const int earned = win ? (bestMargin_ ? StarsForMargin(m.marginPercent, *bestMargin_) : 1) : 0;
    // last_ is stored before the callback runs, so a listener can already read last().
    last_ = book_.Record(key_, win, m.playerPercent, earned);
    if (onOutcome) onOutcome(*last_);
}

}  // namespace tp
