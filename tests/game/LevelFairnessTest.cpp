// Every shipped level is fair: it can be won, it is not won by any placement (the first tutorial
// levels excepted), and its matches last long enough to watch. The solver's figures are in
// docs/levels.json (scripts/levels.sh); this test replays each level's best placement and its
// fixed sample of placements and requires the very results stored there, so the figures stay
// true of the content and the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "game/MatchRunner.h"
#include "game/Replay.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Both bounds are inclusive: a match passes from 300 up to 900 frames, measured from launch to end
// and not from the start of the run.
constexpr int kShortestMatch = 5 * 60;  // frames of game time
constexpr int kLongestMatch = 15 * 60;
// The first levels of the sequence may be won by every placement if they are tutorials.
constexpr int kEasyTutorials = 2;
constexpr const char* kRegenerate = "; run scripts/levels.sh and look at docs/levels.md";

// Derived from the content directory of the source tree, so the figures are read from the docs
// folder beside it wherever the test binary is run.
const fs::path& LevelsJsonPath() {
    static const fs::path path =
        fs::path(TP_SOURCE_CONTENT_DIR).parent_path() / "docs" / "levels.json";
    return path;
}

// Parsed once and kept for the whole run. A missing file gives null, and malformed text gives a
// discarded value because exceptions are switched off in the parse call; is_object() is false for
// both, which is how callers tell that there are no figures. References handed out stay valid
// because the value is static.
const nlohmann::json& Stored() {
    static const nlohmann::json json = [] {
        std::ifstream in(LevelsJsonPath());
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }();
    return json;
}

// Called while the parameterized tests are being registered, before a test body can report a
// problem. Without usable figures it returns an empty list instead of throwing, and
// EveryShippedLevelHasItsSolverFigures then fails with the explanation.
std::vector<std::string> StoredFiles() {
    std::vector<std::string> files;
    if (Stored().is_object())
        for (const auto& e : Stored()["levels"]) files.push_back(e["file"].get<std::string>());
    return files;
}

// Loaded on first use and shared by every replay, so the many matches below do not each read the
// content again. Load errors are reported once, in whichever test asks first.
const std::shared_ptr<const ContentSet>& Content() {
    static const std::shared_ptr<const ContentSet> content = [] {
        ContentErrors errors;
        auto set = std::make_shared<ContentSet>(LoadContent(TP_SOURCE_CONTENT_DIR, errors));
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        return set;
    }();
    return content;
}

// The defaults describe a placement that was not played to a result: no win, and -1 for both
// figures, which no real length or percentage can equal.
struct Played {
    bool win = false;
    int lengthFrames = -1;
    float playerPercent = -1.0f;
};

// Replays one stored placement and reduces the report to the three compared figures. A run that
// exits with an error or never launches returns the defaults of Played, so it still counts as a
// loss with length -1.
Played PlayPlacement(const std::string& level, const nlohmann::json& tapTrack) {
    MatchOptions o;
    o.content = Content();
    o.levelFile = level;
    o.tail = 0;
    std::vector<TapSpec> specs;
    // True marks the press as a track press, the same kind as a "tapTrack" entry in the golden
    // manifest.
    for (const auto& t : tapTrack) specs.push_back({true, t.get<std::string>()});
    EXPECT_EQ(ParseTaps(specs, o.taps), "");
    const MatchReport report = RunMatch(o);
    Played p;
    const auto& doc = report.document;
    if (report.exitCode != 0 || doc["launchFrame"].is_null()) return p;
    p.win = doc["win"].get<bool>();
    // Time spent before the launch is left out: a launch at frame 120 and an end at frame 720 give
    // 600.
    p.lengthFrames = doc["endFrame"].get<int>() - doc["launchFrame"].get<int>();
    // The player is taken to be the first key under "units"; the result row of that color supplies
    // the percentage, and without such a row it stays -1.
    for (const auto& r : doc["result"])
        if (r["color"] == doc["units"].begin().key())
            p.playerPercent = r["percentCompleteValue"].get<float>();
    return p;
}

// Compares sets, so a level listed in both sequences needs just one entry, and a stored entry for
// a level no longer shipped fails as surely as a missing one. Paths are normalized first:
// "./levels/a.json" matches a stored "levels/a.json".
TEST(LevelFairness, EveryShippedLevelHasItsSolverFigures) {
    ASSERT_TRUE(Stored().is_object())
        << LevelsJsonPath() << " is missing or not JSON" << kRegenerate;
    std::vector<std::string> shipped;
    for (const auto& f : Content()->game.levels)
        shipped.push_back(fs::path(f).lexically_normal().string());
    for (const auto& f : Content()->game.randLevels)
        shipped.push_back(fs::path(f).lexically_normal().string());
    const std::set<std::string> want(shipped.begin(), shipped.end());
    const std::vector<std::string> stored = StoredFiles();
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), want) << kRegenerate;
    EXPECT_GE(Content()->game.levels.size(), 15u);
    EXPECT_GE(Content()->game.randLevels.size(), 8u);
}

// Difficulty (the share of winning placements) falls, roughly, along the play sequence: the
// later half of the sequence is harder on average than the earlier half.
TEST(LevelFairness, DifficultyFallsAlongThePlaySequence) {
    std::vector<float> difficulty;
    for (const auto& e : Stored()["levels"])
        if (e["inLevels"].get<bool>()) difficulty.push_back(e["difficulty"].get<float>());
    ASSERT_GE(difficulty.size(), 4u);
    // With an odd count the middle level belongs to neither half: of 15 levels, indices 0 to 6 are
    // early and 8 to 14 late. The entries must be stored in play order for this split to mean
    // anything.
    const std::size_t half = difficulty.size() / 2;
    float early = 0.0f, late = 0.0f;
    for (std::size_t i = 0; i < half; ++i) early += difficulty[i] / static_cast<float>(half);
    for (std::size_t i = difficulty.size() - half; i < difficulty.size(); ++i)
        late += difficulty[i] / static_cast<float>(half);
    // The gap must exceed 0.2: averages of 0.55 and 0.30 pass, 0.45 and 0.30 do not.
    EXPECT_GT(early, late + 0.2f);
    EXPECT_LT(difficulty.back(), difficulty.front());
}

// One instance per stored level file. Entry() finds the figures by that name and falls back to a
// static null, so the returned reference is valid either way.
class LevelFairnessOf : public ::testing::TestWithParam<std::string> {
protected:
    const nlohmann::json& Entry() const {
        for (const auto& e : Stored()["levels"])
            if (e["file"] == GetParam()) return e;
        static const nlohmann::json none;
        return none;
    }
};

TEST_P(LevelFairnessOf, IsWonByItsBestPlacementNotByEveryPlacementAndLastsLongEnough) {
    const std::string& file = GetParam();
    const nlohmann::json& e = Entry();
    // Checked before any match is played: with changed content the later comparisons would fail in
    // many confusing ways, while this one stops at the cause.
    ASSERT_EQ(e["contentHash"].get<std::string>(), ContentHash(*Content(), file))
        << file << " or game.json or hud.json changed since the figures were made" << kRegenerate;

    ASSERT_TRUE(e["best"].is_object()) << file << ": no placement could be played";
    const Played best = PlayPlacement(file, e["best"]["tapTrack"]);
    EXPECT_TRUE(best.win) << file << ": its best placement does not win";
    EXPECT_EQ(best.win, e["best"]["win"].get<bool>()) << kRegenerate;
    // Exact float equality is intended. Both sides are read from JSON as float, so even a small
    // drift in the simulation shows.
    EXPECT_EQ(best.playerPercent, e["best"]["playerPercent"].get<float>()) << file << kRegenerate;
    EXPECT_EQ(best.lengthFrames, e["best"]["lengthFrames"].get<int>()) << file << kRegenerate;
    EXPECT_GE(best.lengthFrames, kShortestMatch) << file;
    EXPECT_LE(best.lengthFrames, kLongestMatch) << file;

    // The median below indexes into the lengths, so at least one sample is required.
    ASSERT_FALSE(e["sample"].empty());
    std::vector<int> lengths;
    bool anyLoss = false;
    for (const auto& s : e["sample"]) {
        const Played p = PlayPlacement(file, s["tapTrack"]);
        EXPECT_EQ(p.win, s["win"].get<bool>())
            << file << " " << s["tapTrack"].dump() << kRegenerate;
        EXPECT_EQ(p.lengthFrames, s["lengthFrames"].get<int>())
            << file << " " << s["tapTrack"].dump() << kRegenerate;
        lengths.push_back(p.lengthFrames);
        anyLoss = anyLoss || !p.win;
    }
    // Position is tested for null before it is read as a number, since converting null would
    // throw. A level without a position is therefore never excused, tutorial or not.
    const bool easyTutorial = e["tutorial"].get<bool>() && !e["position"].is_null() &&
                              e["position"].get<int>() <= kEasyTutorials;
    if (!easyTutorial) {
        EXPECT_TRUE(anyLoss) << file << ": every sampled placement wins";
        // The sample may hold a loss by itself, but this checks the solver's totals over all the
        // placements it counted.
        EXPECT_LT(e["wins"].get<int>(), e["counted"].get<int>())
            << file << ": every placement wins";
    }
    EXPECT_GE(e["wins"].get<int>(), 1);
    std::sort(lengths.begin(), lengths.end());
    // For an even count this is the upper of the two middle values: 400, 500, 600 and 700 give
    // 600. A placement that was not played enters as -1 and pulls the median down.
    const int median = lengths[lengths.size() / 2];
    EXPECT_GE(median, kShortestMatch) << file;
    EXPECT_LE(median, kLongestMatch) << file;
    EXPECT_GE(e["medianLengthFrames"].get<float>(), static_cast<float>(kShortestMatch)) << file;
    EXPECT_LE(e["medianLengthFrames"].get<float>(), static_cast<float>(kLongestMatch)) << file;
}

// GoogleTest accepts only letters, digits and underscores here, so "levels/level-01.json" becomes
// "level_01". Names must also be unique, so two levels may not share a file stem. The cast keeps
// isalnum defined for negative char values.
std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFairnessOf, ::testing::ValuesIn(StoredFiles()), ParamName);

}  // namespace
}  // namespace tp
