// Level selection and progression: which level is played, the colours in play, the level's own
// start points and the tutorial marks.
#include <algorithm>
#include <cstdint>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "game/ClickController.h"
#include "track/Level.h"
#include "track/LevelInfo.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {

// Puts a fresh level instance into curLevel and then caches what the match reads from it. The
// counter picks the source on the sequence: with 10 templates, counters 0 to 9 play levels in
// order, and 10 onwards draws from randLevels. Map and daily levels come from their own fields and
// leave randLevels alone.
void ClickController::SelectLevel() {
    const int authored = static_cast<int>(levels.size());
    // Entering or leaving a path off the sequence: the sequence's own last template is put
    // aside and taken back, so the rotation draws as if nothing had been played between.
    if (playPath != PlayPath::Sequence && selectedPath_ == PlayPath::Sequence)
        sequencePrefab_ = curLevelPrefab;
    else if (playPath == PlayPath::Sequence && selectedPath_ != PlayPath::Sequence)
        curLevelPrefab = sequencePrefab_;
    // Updated only after the comparison above, which needs the path of the previous selection to
    // notice a change.
    selectedPath_ = playPath;
    if (playPath != PlayPath::Sequence) {
        // mapLevel is used as an index unchecked here; PlayMapLevel is what keeps it within
        // levels.
        const Template* tmpl =
            playPath == PlayPath::Map ? levels[static_cast<std::size_t>(mapLevel)] : dailyLevel;
        GameObject& instance = tmpl->Instantiate(engine());
        if (curLevel) engine().Destroy(curLevel->gameObject());
        curLevel = instance.GetComponent<Level>();
        curLevelPrefab = tmpl;
        // A daily level is never a tutorial; a replayed one is as authored.
        if (playPath == PlayPath::Daily) curLevel->tutorialLevel = false;
    } else if (levelCount > authored - 1) {
        // Counts the templates that could follow the current one, which must not come up twice
        // running. A list holding only the current template gives 0 and takes the replay branch.
        std::size_t drawable = randLevels.size();
        if (curLevel &&
            std::find(randLevels.begin(), randLevels.end(), curLevelPrefab) != randLevels.end())
            --drawable;
        const Template* drawn = nullptr;
        if (drawable == 0) {
            // Nothing to draw: replay what was just played (or the first level) rather than fail,
            // and leave the rotation as it was.
            drawn = curLevelPrefab ? curLevelPrefab : (levels.empty() ? nullptr : levels.front());
            engine().log().Warning("the level rotation has nothing to draw; replaying \"" +
                                   (drawn ? drawn->name() : std::string("?")) + "\"");
        } else {
            // The current template leaves the list for the draw and goes back at the end
            // afterwards. With A, B, C and B current, the draw is between A and C; if C comes up
            // the list becomes A, C, B. A current template that was not listed yet, such as the
            // last authored one, joins the rotation this way.
            if (curLevel) {
                auto it = std::find(randLevels.begin(), randLevels.end(), curLevelPrefab);
                if (it != randLevels.end()) randLevels.erase(it);
            }
            const int index = engine().random().Range(0, static_cast<int>(randLevels.size()));
            drawn = randLevels[static_cast<std::size_t>(index)];
            if (curLevelPrefab) randLevels.push_back(curLevelPrefab);
        }
        GameObject& instance = drawn->Instantiate(engine());
        curLevelPrefab = drawn;
        if (curLevel) engine().Destroy(curLevel->gameObject());
        curLevel = instance.GetComponent<Level>();
        // Cleared before the flag is read below, so a tutorial level met again in the rotation
        // plays as an ordinary one.
        curLevel->tutorialLevel = false;
    } else {
        if (curLevel) engine().Destroy(curLevel->gameObject());
        const Template* tmpl = levels[static_cast<std::size_t>(levelCount)];
        curLevel = tmpl->Instantiate(engine()).GetComponent<Level>();
        curLevelPrefab = tmpl;
    }
    tutorial = curLevel->tutorialLevel;
    curLevelInfo = curLevel->Init(*meshSettings, modulepoolAction);
    playerColor = curLevelInfo->playerColor;
    // Points into the level's own info, so it holds only until the next selection replaces the
    // level.
    splineContainers = &curLevelInfo->containers;
    playerPointCount = curLevelInfo->playerPointCount;
    // This copy counts down with each accepted press; playerPointCount keeps the full number.
    curPlayerPoint = curLevelInfo->playerPointCount;
}

// Moves the sequence itself, unlike PlayMapLevel: the counter is overwritten and stored. The index
// must be 0 or more; one past the last authored level lands in the rotation.
void ClickController::LoadLevelDebug(int index) {
    playPath = PlayPath::Sequence;
    levelCount = index;
    engine().prefs().SetInt("level", index);
    StoreLevelId();
    StartNewLevel();
}

void ClickController::SkipLevel() {
    // "level" is the skipped level's counter, as a level_finish would carry it.
    SendAnalyticsEvent("level_skip");
    // The event above must go out before this step. At kMaxLevelCount the counter stays put, as it
    // does after a win in GameOver.
    if (levelCount < kMaxLevelCount) ++levelCount;
    engine().prefs().SetInt("level", levelCount);
    StoreLevelId();
    StartNewLevel();
}

// Turns a level's text id into a positive integer that fits an integer preference.
int ClickController::LevelIdKey(std::string_view id) {
    // FNV-1a, kept to 31 bits and never 0 (0 is "none").
    std::uint32_t h = 2166136261u;
    for (const char c : id) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give another key for the same id.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    const int key = static_cast<int>(h & 0x7fffffffu);
    return key == 0 ? 1 : key;
}

// Call it after each change of levelCount. Ids count only when there is one per level; otherwise
// the stored value is left as it is. With 10 ids, counter 3 stores the key of the fourth and
// counter 12 stores 0, since the rotation has no fixed level.
void ClickController::StoreLevelId() {
    if (levelIds.empty() || levelIds.size() != levels.size()) return;
    engine().prefs().SetInt("levelId",
                            levelCount < static_cast<int>(levelIds.size())
                                ? LevelIdKey(levelIds[static_cast<std::size_t>(levelCount)])
                                : 0);
}

void ClickController::PlayMapLevel(int index) {
    // With the counter at 4 of 10 levels, 0 to 4 may be replayed; at 25 the limit is 9. With no
    // levels it is -1, so each index is refused.
    const int reached = std::min(levelCount, static_cast<int>(levels.size()) - 1);
    if (index < 0 || index > reached) return;
    playPath = PlayPath::Map;
    mapLevel = index;
    StartNewLevel();
}

// The template is kept by pointer, so it must live as long as the daily level may be selected
// again.
void ClickController::PlayDailyLevel(const Template* level, const std::string& date) {
    if (!level) return;
    playPath = PlayPath::Daily;
    dailyLevel = level;
    dailyDate = date;
    StartNewLevel();
}

// Changes only the path; the next SelectLevel sees the difference and takes the sequence's
// template back.
void ClickController::ContinueSequence() {
    playPath = PlayPath::Sequence;
    StartNewLevel();
}

// Needs SelectLevel first, for curLevelInfo and playerColor. Resets progress to zero and returns
// the materials of the colours in play.
ColorDataMap ClickController::InitPlayersStarts() {
    playerProgress.clear();
    playerProgress.Insert(playerColor, PlayerProgress(playerColor, 0.0f));
    playerStarts = curLevelInfo->playerStarts;
    ColorDataMap colors;
    colors.Insert(playerColor, playerMaterial.At(playerColor));
    for (StartPoint* s : playerStarts) {
        // One entry per colour: two starts of the same colour share a single score, and a start in
        // the player's colour adds none.
        if (playerProgress.Contains(s->playerColor)) continue;
        colors.Insert(s->playerColor, playerMaterial.At(s->playerColor));
        playerProgress.Insert(s->playerColor, PlayerProgress(s->playerColor, 0.0f));
    }
    return colors;
}

void ClickController::ColorBotPoint() {
    for (StartPoint* s : playerStarts) s->SetPlayerData(playerMaterial.At(s->playerColor));
}

std::vector<TouchIndicatorInfo> ClickController::InitTUtorialTouches() {
    std::vector<TouchIndicatorInfo> touches;
    if (!tutorial) return touches;
    if (!curLevelInfo->tutorialsPoint) return touches;
    Camera* main = engine().mainCamera();
    for (TutorialPoint* t : *curLevelInfo->tutorialsPoint) {
        // Screen positions are worked out once here, so the camera must already frame the level.
        const glm::vec3 screen =
            main ? main->WorldToScreenPoint(t->transform().position()) : glm::vec3(0.0f);
        touches.emplace_back(screen, t->id);
    }
    return touches;
}

}  // namespace tp
