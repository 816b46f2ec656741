#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tp {

struct ContentSet;
struct LevelFile;
struct LevelRecord;

inline constexpr int kChapterLength = 20;
// Rest levels stand at these places of every chapter after the first (0-based).
inline constexpr int kRestPlaces[] = {5, 10, 15};

// The ideas the first chapter teaches, one level each, in this order.
enum class LevelIdea {
    CutOff,
    Junction,
    Branches,
    Loop,
    Portals,
    Bridge,
    MoreRivals,
    TwoPoints,
    ThreePoints
};
[[nodiscard]] const char* LevelIdeaName(LevelIdea idea);

// What the ordering knows of a level.
struct StairLevel {
    std::string file;    // content-relative, "levels/x.json"
    float tries = 1.0f;  // expected tries of a random player
    bool tutorial = false;
    std::vector<LevelIdea> ideas;  // the ideas its best placement shows
};

// The ideas a level's best placement shows, from its file and its record.
std::vector<LevelIdea> IdeasOf(const LevelFile& level, const LevelRecord& record, float tooClose);

struct Staircase {
    std::vector<std::string> levels;      // the play sequence
    std::vector<std::string> randLevels;  // the rotation
    std::vector<std::string> notes;       // what could not be done as planned
};

// Whether `level` may follow `before` in the sequence (trackpaint order: the best answer of the
// level before does not win it).
using FollowsRule = std::function<bool(const std::string& before, const std::string& level)>;

// Lays out `chapters` chapters: the tutorials, then one level per idea, then easy levels; later
// chapters rise from an easier start with rest levels at kRestPlaces, no level more than twice as
// hard as the one before; at least `rotation` of the levels left make the rotation.
Staircase OrderStaircase(const std::vector<StairLevel>& pool, int chapters, int rotation,
                         const FollowsRule& follows = nullptr);

// The staircase rules a sequence of expected tries breaks, one text per break, naming the place
// (1-based) and the rule. The first chapter keeps only the rule of twice as hard.
std::vector<std::string> StaircaseBreaks(const std::vector<float>& tries);

}  // namespace tp
