// Every shipped level is fair, and the sequence is a staircase. Each level of `levels` and
// `randLevels` has a record in content/records.json (trackpaint records, trackpaint generate)
// made from its current file and game.json; this test replays each record's best placement and
// a fixed sample of naive placements and fails naming the level and the rule it breaks. A build
// with sanitizers replays a fixed sample of the levels (the staircase rules still cover all of
// them); the optimised build replays every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/spline/SplineCurve.h"
#include "game/GameContent.h"
#include "game/LevelRecords.h"
#include "game/LevelStaircase.h"
#include "game/MatchRunner.h"
#include "support/Sweep.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

constexpr int kShortestMatch = 5 * 60;  // frames of game time
constexpr int kLongestMatch = 15 * 60;
constexpr float kLeastBestMargin = 10.0f;
// The first levels of the sequence may be won by every placement if they are tutorials.
constexpr int kEasyTutorials = 2;
constexpr float kNaiveShare = 0.25f;
constexpr int kShippedChapters = 8;  // past the first chapter, of the levels a naive player wins
constexpr const char* kRegenerate = "; run scripts/levels.sh (or trackpaint records)";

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

std::vector<std::string> Shipped() {
    std::vector<std::string> out;
    for (const auto* list : {&Content()->levels, &Content()->randLevels})
        for (const int i : *list) {
            const std::string& n = Content()->levelFileNames[static_cast<std::size_t>(i)];
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        }
    return out;
}

const LevelFile& FileOf(const std::string& name) {
    return Content()->levelFiles[static_cast<std::size_t>(Content()->FindFile(name))];
}

struct Played {
    bool launched = false;
    bool win = false;
    int lengthFrames = -1;
    float marginPercent = 0.0f;
};

Played Play(const std::string& level, const std::vector<RecordTap>& taps) {
    MatchOptions o;
    o.content = Content();
    o.levelFile = level;
    o.tail = 0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        ScriptedTap t;
        t.track = taps[i].track;
        t.distance = taps[i].distance;
        t.frame = static_cast<int>(i) + 1;
        o.taps.push_back(t);
    }
    const MatchReport report = RunMatch(o);
    Played p;
    const auto& doc = report.document;
    if (report.exitCode != 0 || doc["launchFrame"].is_null()) return p;
    p.launched = true;
    p.win = doc["win"].get<bool>();
    p.lengthFrames = doc["endFrame"].get<int>() - doc["launchFrame"].get<int>();
    float player = 0.0f, rival = 0.0f;
    for (const auto& r : doc["result"]) {
        const float share = r["percentCompleteValue"].get<float>();
        if (r["color"] == doc["units"].begin().key())
            player = share;
        else
            rival = std::max(rival, share);
    }
    p.marginPercent = player - rival;
    return p;
}

// The naive players: taps spread along the longest track (its middle for one point), taps as far
// as possible from every rival, and the best answer of the level before where its tracks exist.
std::vector<std::pair<std::string, std::vector<RecordTap>>> NaivePlayers(
    const LevelFile& level, const LevelRecord* before) {
    std::vector<std::pair<std::string, std::vector<RecordTap>>> out;
    const std::vector<SplineCurve> curves = level.Curves();
    const int k = level.playerPointCount;
    std::size_t longest = 0;
    for (std::size_t t = 0; t < curves.size(); ++t)
        if (curves[t].Length() > curves[longest].Length()) longest = t;
    std::vector<RecordTap> middle;
    for (int i = 0; i < k; ++i)
        middle.push_back(
            {level.tracks[longest].id,
             curves[longest].Length() * (static_cast<float>(i) + 0.5f) / static_cast<float>(k)});
    out.emplace_back("the middle of the longest track", middle);
    std::vector<glm::vec3> taken;
    for (const auto& sp : level.startPoints) taken.push_back(level.PositionOf(sp.place, curves));
    std::vector<RecordTap> far;
    for (int i = 0; i < k; ++i) {
        float best = -1.0f;
        RecordTap tap;
        glm::vec3 at{0.0f};
        for (std::size_t t = 0; t < curves.size(); ++t)
            for (float d = 0.05f; d < curves[t].Length(); d += 0.1f) {
                const glm::vec3 p = curves[t].PositionAtDistance(d);
                float nearest = 1e9f;
                for (const glm::vec3& q : taken) nearest = std::min(nearest, glm::distance(p, q));
                if (nearest > best) {
                    best = nearest;
                    tap = {level.tracks[t].id, std::round(d * 100.0f) / 100.0f};
                    at = p;
                }
            }
        far.push_back(tap);
        taken.push_back(at);
    }
    out.emplace_back("the spots farthest from the rivals", far);
    if (before && static_cast<int>(before->best.size()) == k) {
        bool applies = true;
        for (const RecordTap& t : before->best) {
            const int i = level.TrackIndex(t.track);
            applies =
                applies && i >= 0 && t.distance < curves[static_cast<std::size_t>(i)].Length();
        }
        if (applies) out.emplace_back("the best answer of the level before", before->best);
    }
    return out;
}

TEST(LevelFairness, EveryShippedLevelHasAFreshRecord) {
    const nlohmann::json game =
        nlohmann::json::parse(std::ifstream(fs::path(TP_SOURCE_CONTENT_DIR) / "game.json"));
    for (const std::string& name : Shipped()) {
        const LevelRecord* r = Content()->records.Find(LevelId(name));
        ASSERT_NE(r, nullptr) << name << ": no record" << kRegenerate;
        EXPECT_EQ(r->hash, LevelMatchHash(*Content(), name))
            << name << ": the record is stale" << kRegenerate;
    }
}

// Hundreds of distinct levels in chapters before the rotation, and a staircase of them.
TEST(LevelFairness, TheSequenceIsAStaircaseOfChapters) {
    const auto& c = *Content();
    std::set<int> distinct(c.levels.begin(), c.levels.end());
    // The shipped sequence: eight chapters so far (the aim is ten, 200 levels).
    EXPECT_GE(distinct.size(), static_cast<std::size_t>(kShippedChapters * kChapterLength));
    EXPECT_EQ(distinct.size(), c.levels.size()) << "a level stands twice in the sequence";
    EXPECT_EQ(c.levels.size() % kChapterLength, 0u) << "the last chapter is not whole";
    std::set<int> rotation(c.randLevels.begin(), c.randLevels.end());
    EXPECT_GE(rotation.size(), 30u);
    std::vector<float> tries;
    for (const int i : c.levels) {
        const LevelRecord* r =
            c.records.Find(LevelId(c.levelFileNames[static_cast<std::size_t>(i)]));
        ASSERT_TRUE(r && r->expectedTries) << c.levelFileNames[static_cast<std::size_t>(i)];
        tries.push_back(*r->expectedTries);
    }
    for (const std::string& b : StaircaseBreaks(tries)) ADD_FAILURE() << b;
    // The first chapter teaches every idea, each on a level a third of the placements win.
    std::set<LevelIdea> taught;
    for (int p = kEasyTutorials; p < kChapterLength && p < static_cast<int>(c.levels.size()); ++p) {
        const std::string& name =
            c.levelFileNames[static_cast<std::size_t>(c.levels[static_cast<std::size_t>(p)])];
        const LevelRecord* r = c.records.Find(LevelId(name));
        if (!r || r->winShare < 1.0f / 3.0f) continue;
        for (const LevelIdea idea :
             IdeasOf(FileOf(name), *r, c.game.controller.CheckDistanceStartPoints))
            taught.insert(idea);
    }
    for (int k = 0; k <= static_cast<int>(LevelIdea::ThreePoints); ++k)
        EXPECT_TRUE(taught.count(static_cast<LevelIdea>(k)))
            << "the first chapter has no easy level showing "
            << LevelIdeaName(static_cast<LevelIdea>(k));
}

// Past the first chapter no naive player carries the game.
TEST(LevelFairness, NaivePlayersWinAtMostAQuarterPastTheFirstChapter) {
    const auto& c = *Content();
    const std::vector<std::size_t> sample = test::SweepIndices(c.levels.size(), 12);
    std::map<std::string, int> wins, tried;
    for (const std::size_t p : sample) {
        if (p < static_cast<std::size_t>(kChapterLength)) continue;
        const std::string& name = c.levelFileNames[static_cast<std::size_t>(c.levels[p])];
        const LevelRecord* before =
            c.records.Find(LevelId(c.levelFileNames[static_cast<std::size_t>(c.levels[p - 1])]));
        for (const auto& [who, taps] : NaivePlayers(FileOf(name), before)) {
            ++tried[who];
            if (Play(name, taps).win) ++wins[who];
        }
    }
    ASSERT_FALSE(tried.empty());
    for (const auto& [who, n] : tried)
        EXPECT_LE(static_cast<float>(wins[who]), kNaiveShare * static_cast<float>(n))
            << who << " wins " << wins[who] << " of " << n << " levels past the first chapter";
}

class LevelFairnessOf : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelFairnessOf, ItsBestPlacementWinsClearlyAndNotEveryPlacementWins) {
    const std::string& file = GetParam();
    const LevelRecord* r = Content()->records.Find(LevelId(file));
    ASSERT_NE(r, nullptr) << file << ": no record" << kRegenerate;
    ASSERT_EQ(r->hash, LevelMatchHash(*Content(), file))
        << file << ": the record is stale" << kRegenerate;
    const Played best = Play(file, r->best);
    ASSERT_TRUE(best.launched) << file << ": its best placement places no point" << kRegenerate;
    EXPECT_TRUE(best.win) << file << ": its best placement does not win" << kRegenerate;
    EXPECT_EQ(best.marginPercent, r->marginPercent)
        << file << ": not the recorded match" << kRegenerate;
    EXPECT_GE(best.marginPercent, kLeastBestMargin)
        << file << ": the best placement wins by a hair";
    EXPECT_GE(best.lengthFrames, kShortestMatch) << file << ": its best match is too short";
    EXPECT_LE(best.lengthFrames, kLongestMatch) << file << ": its best match is too long";
    const auto& levels = Content()->game.levels;
    const auto at = std::find_if(levels.begin(), levels.end(), [&](const std::string& l) {
        return fs::path(l).lexically_normal().string() == file;
    });
    const bool easyTutorial =
        FileOf(file).tutorialLevel && at != levels.end() && at - levels.begin() < kEasyTutorials;
    if (!easyTutorial) {
        EXPECT_LT(r->winShare, 1.0f) << file << ": every placement wins";
    }
    EXPECT_GT(r->winShare, 0.0f) << file << ": no placement wins";
    // The naive placements play to an end, within the longest match and the frames it takes.
    for (const auto& [who, taps] : NaivePlayers(FileOf(file), nullptr)) {
        const Played p = Play(file, taps);
        if (p.launched) {
            EXPECT_LE(p.lengthFrames, 2 * kLongestMatch) << file << ": " << who;
        }
    }
}

std::vector<std::string> SampledShipped() {
    const std::vector<std::string> all = Shipped();
    std::vector<std::string> out;
    for (const std::size_t i : test::SweepIndices(all.size(), 10)) out.push_back(all[i]);
    return out;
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

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFairnessOf, ::testing::ValuesIn(SampledShipped()),
                         ParamName);

}  // namespace
}  // namespace tp
