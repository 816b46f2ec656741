// The staircase: chapters of kChapterLength levels. The first chapter teaches: its tutorials,
// then one level per idea, then easy levels, each at most twice as hard as the one before. Every
// later chapter starts easier than the one before ended, rises through its non-rest levels, and
// has rest levels (no harder than its first) at kRestPlaces; no level is more than twice as hard
// as the one before. Levels are drawn greedily, place by place, from those left: the one nearest
// the place's target (in ratio) among those that keep every rule.
#include "game/LevelStaircase.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/FloatText.h"
#include "engine/spline/SplineCurve.h"
#include "game/LevelRecords.h"
#include "track/LevelFile.h"

namespace tp {

namespace {

bool IsRest(int place) {
    const int within = place % kChapterLength;
    return place >= kChapterLength && std::find(std::begin(kRestPlaces), std::end(kRestPlaces),
                                                within) != std::end(kRestPlaces);
}

std::string Tries(float v) {
    return FormatFloat(std::round(v * 100.0f) / 100.0f);
}

constexpr float kHardestOfTheFirstHundred = 12.0f;
constexpr float kTeachingTries = 3.0f;
constexpr float kGrowth = 1.15f;  // of a chapter's first level over the one before's  // at least a
                                  // third of the placements win

}  // namespace

const char* LevelIdeaName(LevelIdea idea) {
    switch (idea) {
        case LevelIdea::CutOff:
            return "a rival cut off";
        case LevelIdea::Junction:
            return "holding a junction";
        case LevelIdea::Branches:
            return "branches";
        case LevelIdea::Loop:
            return "loops";
        case LevelIdea::Portals:
            return "junction portals";
        case LevelIdea::Bridge:
            return "crossings that bridge";
        case LevelIdea::MoreRivals:
            return "more rivals";
        case LevelIdea::TwoPoints:
            return "two start points";
        case LevelIdea::ThreePoints:
            return "three start points";
    }
    return "?";
}

std::vector<LevelIdea> IdeasOf(const LevelFile& level, const LevelRecord& record, float tooClose) {
    std::vector<LevelIdea> out;
    if (record.best.empty()) return out;
    const std::vector<SplineCurve> curves = level.Curves();
    std::vector<glm::vec3> taps;
    std::vector<int> tapTracks;
    for (const RecordTap& t : record.best) {
        const int i = level.TrackIndex(t.track);
        if (i < 0) return out;
        taps.push_back(curves[static_cast<std::size_t>(i)].PositionAtDistance(t.distance));
        tapTracks.push_back(i);
    }
    std::vector<PlayerColor> rivals;
    float nearestRival = 1e9f;
    for (const auto& sp : level.startPoints) {
        if (std::find(rivals.begin(), rivals.end(), sp.color) == rivals.end())
            rivals.push_back(sp.color);
        for (const glm::vec3& t : taps)
            nearestRival =
                std::min(nearestRival, glm::distance(t, level.PositionOf(sp.place, curves)));
    }
    float nearestJunction = 1e9f;
    bool fork = false;
    for (const auto& j : level.junctions) {
        fork = fork || j.size() >= 3;
        const auto& p = level.tracks[static_cast<std::size_t>(j[0].track)]
                            .points[static_cast<std::size_t>(j[0].point)];
        for (const glm::vec3& t : taps)
            nearestJunction = std::min(nearestJunction, glm::distance(t, p));
    }
    bool onLoop = false, lifted = false;
    for (const int t : tapTracks)
        onLoop = onLoop || level.tracks[static_cast<std::size_t>(t)].closed;
    for (const auto& t : level.tracks)
        for (const glm::vec3& p : t.points) lifted = lifted || p.z < 0.0f;
    const int points = level.playerPointCount;
    if (points == 1 && nearestRival > tooClose && nearestRival <= tooClose + 0.35f)
        out.push_back(LevelIdea::CutOff);
    if (points == 1 && nearestJunction <= 0.5f) out.push_back(LevelIdea::Junction);
    if (points == 1 && fork) out.push_back(LevelIdea::Branches);
    if (points == 1 && onLoop) out.push_back(LevelIdea::Loop);
    if (!level.portals.empty()) out.push_back(LevelIdea::Portals);
    if (lifted) out.push_back(LevelIdea::Bridge);
    if (points == 1 && rivals.size() >= 3) out.push_back(LevelIdea::MoreRivals);
    if (points == 2) out.push_back(LevelIdea::TwoPoints);
    if (points == 3) out.push_back(LevelIdea::ThreePoints);
    return out;
}

Staircase OrderStaircase(const std::vector<StairLevel>& pool, int chapters, int rotation,
                         const FollowsRule& follows) {
    Staircase out;
    std::vector<bool> used(pool.size(), false);
    std::vector<float> seq;
    auto place = [&](std::size_t i) {
        used[i] = true;
        out.levels.push_back(pool[i].file);
        seq.push_back(pool[i].tries);
    };
    // The level nearest `target` among those left that `fits`.
    // (and, past the first chapter, that the level before lets follow it).
    auto pick = [&](float target, auto fits) -> std::optional<std::size_t> {
        std::vector<bool> refused(pool.size(), false);
        for (;;) {
            std::optional<std::size_t> best;
            float bestOff = 0.0f;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                if (used[i] || refused[i] || pool[i].tutorial || !fits(pool[i])) continue;
                const float off = std::abs(std::log(pool[i].tries / target));
                if (!best || off < bestOff) {
                    best = i;
                    bestOff = off;
                }
            }
            // The first chapter teaches: there a level may repeat the answer before it.
            if (!best || !follows || out.levels.size() < static_cast<std::size_t>(kChapterLength) ||
                follows(out.levels.back(), pool[*best].file))
                return best;
            refused[*best] = true;
        }
    };

    // The first chapter: tutorials, one level per idea, then easy ones.
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (pool[i].tutorial && static_cast<int>(seq.size()) < kChapterLength) place(i);
    for (int k = 0; k <= static_cast<int>(LevelIdea::ThreePoints); ++k) {
        const auto idea = static_cast<LevelIdea>(k);
        const float prev = seq.empty() ? 1.0f : seq.back();
        const auto i = pick(prev * 1.15f, [&](const StairLevel& l) {
            return l.tries <= kTeachingTries && l.tries <= 2.0f * prev &&
                   std::find(l.ideas.begin(), l.ideas.end(), idea) != l.ideas.end();
        });
        if (i)
            place(*i);
        else
            out.notes.push_back(std::string("no level teaches ") + LevelIdeaName(idea) +
                                " within " + Tries(kTeachingTries) + " expected tries");
    }
    while (static_cast<int>(seq.size()) < kChapterLength) {
        const float prev = seq.empty() ? 1.0f : seq.back();
        const auto i = pick(prev * 1.05f, [&](const StairLevel& l) {
            return l.tries <= kTeachingTries && l.tries <= 2.0f * prev;
        });
        if (!i) break;
        place(*i);
    }

    // Later chapters. A chapter's first level is a step easier than the last one ended; its
    // non-rest levels rise toward 2.5 times the first; a rest is no harder than the first,
    // and at least half the level before it, so the climb can go on after it.
    for (int c = 1; c < chapters && static_cast<int>(seq.size()) == c * kChapterLength; ++c) {
        // The chapter starts near the easy end of what is left (so every chapter finds its rests
        // and its climb), never easier than 1.35 tries, and a step below where the last ended.
        std::vector<float> left;
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (!used[i] && !pool[i].tutorial) left.push_back(pool[i].tries);
        std::sort(left.begin(), left.end());
        const float easy = left.empty() ? 1.35f : left[left.size() * 15 / 100];
        const float growth = std::pow(kGrowth, static_cast<float>(c - 1));
        const float first = std::min(std::max(1.35f * growth, easy), 0.8f * seq.back());
        float chapterFirst = 0.0f, climb = 0.0f;
        for (int k = 0; k < kChapterLength; ++k) {
            const int at = c * kChapterLength + k;
            const float prev = seq.back();
            const bool rest = IsRest(at);
            const float cap = at < 100 ? kHardestOfTheFirstHundred : 1e9f;
            std::optional<std::size_t> i;
            if (k == 0) {
                i = pick(first, [&](const StairLevel& l) {
                    return l.tries < prev && l.tries <= 2.0f * prev;
                });
            } else if (rest) {
                // Well above half the climb, so the level after it has room to go on.
                for (const float floor : {0.6f, 0.5f, 0.4f}) {
                    if (!i)
                        i = pick(std::max(0.8f * chapterFirst, 0.7f * climb),
                                 [&](const StairLevel& l) {
                                     return l.tries <= chapterFirst && l.tries >= floor * climb &&
                                            l.tries <= 2.0f * prev;
                                 });
                }
            } else {
                // Up to 1.5 times the first before the last rest (so a rest can stand above half
                // the climb and still no harder than the first), then on to 2.5 times.
                const float target =
                    k <= 15 ? chapterFirst * (1.0f + 0.5f * static_cast<float>(k) / 15.0f)
                            : chapterFirst * (1.5f + 0.25f * static_cast<float>(k - 15));
                // Rising; when nothing left rises, a little below the climb will do.
                for (const float floor : {1.0f, 0.9f, 0.75f}) {
                    if (!i)
                        i = pick(std::max(target, climb), [&](const StairLevel& l) {
                            return l.tries >= floor * climb && l.tries <= 2.0f * prev &&
                                   l.tries <= cap;
                        });
                }
            }
            if (!i) {
                out.notes.push_back("place " + std::to_string(at + 1) +
                                    ": no level left keeps the staircase");
                break;
            }
            place(*i);
            if (k == 0) chapterFirst = seq.back();
            if (!rest) climb = seq.back();
        }
    }
    // Only whole chapters: the levels of one cut short go to the rotation.
    while (seq.size() > static_cast<std::size_t>(kChapterLength) &&
           seq.size() % kChapterLength != 0) {
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (pool[i].file == out.levels.back()) used[i] = false;
        out.levels.pop_back();
        seq.pop_back();
    }
    // The rotation: what is left, easiest first, at least `rotation` of them.
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (!used[i] && !pool[i].tutorial) left.push_back(i);
    std::stable_sort(left.begin(), left.end(),
                     [&](std::size_t a, std::size_t b) { return pool[a].tries < pool[b].tries; });
    for (const std::size_t i : left) out.randLevels.push_back(pool[i].file);
    if (static_cast<int>(out.randLevels.size()) < rotation)
        out.notes.push_back("only " + std::to_string(out.randLevels.size()) +
                            " levels are left for the rotation");
    return out;
}

std::vector<std::string> StaircaseBreaks(const std::vector<float>& tries) {
    std::vector<std::string> out;
    auto at = [](std::size_t i) { return "place " + std::to_string(i + 1) + ": "; };
    for (std::size_t i = 1; i < tries.size(); ++i)
        if (tries[i] > 2.0f * tries[i - 1])
            out.push_back(at(i) + "more than twice as hard as the level before (" +
                          Tries(tries[i]) + " expected tries after " + Tries(tries[i - 1]) + ")");
    const std::size_t chapterCount = (tries.size() + kChapterLength - 1) / kChapterLength;
    for (std::size_t c = 1; c < chapterCount; ++c) {
        const std::size_t start = c * kChapterLength;
        const std::size_t end = std::min(tries.size(), start + kChapterLength);
        const float first = tries[start];
        if (first >= tries[start - 1])
            out.push_back(at(start) + "chapter " + std::to_string(c + 1) +
                          " begins no easier than the one before ended (" + Tries(first) +
                          " expected tries after " + Tries(tries[start - 1]) + ")");
        // A rest (no harder than the chapter's first) comes after at most six other levels.
        int run = 0;
        for (std::size_t i = start + 1; i < end; ++i) {
            if (tries[i] <= first) {
                run = 0;
                continue;
            }
            if (++run > 6)
                out.push_back(at(i) +
                              "seven levels in a row harder than the chapter's first, "
                              "without a rest");
        }
        if (end - start == kChapterLength && tries[end - 1] <= first)
            out.push_back(at(end - 1) + "chapter " + std::to_string(c + 1) +
                          " ends no harder than it began");
    }
    for (std::size_t i = 0; i < tries.size() && i < 100; ++i)
        if (tries[i] > kHardestOfTheFirstHundred)
            out.push_back(at(i) + "more than " + Tries(kHardestOfTheFirstHundred) +
                          " expected tries among the first 100 levels (" + Tries(tries[i]) + ")");
    return out;
}

}  // namespace tp
