/*
 * Turns solver reports into difficulty warnings by running a table of small rule functions over
 * the levels. A rule returns a message when a level breaks it and an empty optional otherwise.
 * Three rules judge a level by its own report, while the two staircase rules compare its expected
 * tries with those of its predecessor in the play sequence. CheckDifficulty finds that predecessor
 * and collects the messages under the rule's name.
 */
#include "game/DifficultyCheck.h"

#include <cmath>

#include "engine/math/FloatText.h"
#include "game/LevelStaircase.h"

namespace tp {

namespace {

std::string Points(float v) {
    // Rounds to one decimal: 3.14 becomes 31.4, then 31, and prints as 3.1.
    return FormatFloat(std::round(v * 10.0f) / 10.0f);
}

std::optional<std::string> Hairline(const LevelDifficulty& level, const LevelDifficulty*) {
    const SolveReport& r = level.report;
    // A negative margin is below the limit too, so a best placement that loses is reported however
    // large its loss.
    if (r.tutorial || !r.best.valid || r.best.marginPercent >= kHairlineMarginPoints) return {};
    return std::string(r.best.win ? "the best placement wins by only "
                                  : "no placement wins; the best loses by ") +
           Points(std::abs(r.best.marginPercent)) + " points (under " +
           Points(kHairlineMarginPoints) + "): " +
           (r.best.win ? "a player has to find the one good spot" : "the level cannot be won");
}

std::optional<std::string> NaiveWins(const LevelDifficulty& level, const LevelDifficulty*) {
    // Stops at the first naive placement that wins, so a level gets at most one of these warnings.
    // Tutorials are not exempt here.
    for (const NaivePlacement& n : level.report.naive)
        if (n.placement.valid && n.placement.win) {
            std::string taps;
            for (const std::string& t : PlacementTapArgs(level.report, n.placement))
                taps += (taps.empty() ? "" : " ") + t;
            return "a naive placement wins by " + Points(n.placement.marginPercent) +
                   " points: " + n.rule + " (" + taps + ")";
        }
    return {};
}

std::optional<std::string> NarrowBest(const LevelDifficulty& level, const LevelDifficulty*) {
    const SolveReport& r = level.report;
    // The finger width is a divisor below, so a report without a positive one is skipped.
    if (r.tutorial || !r.best.valid || !r.best.win || r.fingerUnits <= 0.0f) return {};
    for (int point : r.best.points) {
        const SolveCandidate& c = r.candidates[static_cast<std::size_t>(point)];
        for (const TrackMap& map : r.tracks) {
            if (map.track != c.track) continue;
            const WinningStretch* w = StretchOf(map, point);
            // A point without a stretch on this map is passed over, and a stretch exactly one
            // finger wide is accepted. With a length of 0.3 and a finger of 0.4, the message says
            // 0.75 finger widths.
            if (!w || w->length >= r.fingerUnits) continue;
            return "the best placement lies in a winning stretch of track \"" + c.track +
                   "\" only " +
                   FormatFloat(std::round(w->length / r.fingerUnits * 100.0f) / 100.0f) +
                   " finger widths wide (" + FormatFloat(std::round(w->from * 100.0f) / 100.0f) +
                   " to " + FormatFloat(std::round(w->to * 100.0f) / 100.0f) +
                   "): a finger covers more than the spot that wins";
        }
    }
    return {};
}

// The staircase of the play sequence: expected tries (1 / the share of winning placements).
std::optional<float> TriesOf(const LevelDifficulty& level) {
    // Written as a negated comparison so that NaN is turned away along with zero. A share of 0.25
    // gives 4 tries.
    if (!(level.report.difficulty > 0.0f)) return std::nullopt;
    return 1.0f / level.report.difficulty;
}

std::optional<std::string> Steep(const LevelDifficulty& level, const LevelDifficulty* previous) {
    if (!previous) return {};
    const auto now = TriesOf(level), before = TriesOf(*previous);
    // Exactly double is still allowed: after 2 tries, 4 passes and 4.5 warns.
    if (!now || !before || *now <= 2.0f * *before) return {};
    return "more than twice as hard as the level before it (" + Points(*now) +
           " expected tries after " + Points(*before) + ")";
}

std::optional<std::string> ChapterStart(const LevelDifficulty& level,
                                        const LevelDifficulty* previous) {
    // Index 0 is a multiple of the chapter length as well, but it has no previous level.
    if (!previous || level.sequenceIndex % kChapterLength != 0) return {};
    const auto now = TriesOf(level), before = TriesOf(*previous);
    // Equal tries also warn, since a chapter has to open strictly easier.
    if (!now || !before || *now < *before) return {};
    return "chapter " + std::to_string(level.sequenceIndex / kChapterLength + 1) +
           " begins no easier than the chapter before ended (" + Points(*now) +
           " expected tries after " + Points(*before) + ")";
}

// New rules go here; each is named in its warnings.
constexpr DifficultyRule kRules[] = {
    {"hairline", Hairline}, {"naive-win", NaiveWins},        {"narrow-best", NarrowBest},
    {"steep", Steep},       {"chapter-start", ChapterStart},
};

}  // namespace

std::span<const DifficultyRule> DifficultyRules() {
    return kRules;
}

std::vector<DifficultyWarning> CheckDifficulty(const std::vector<LevelDifficulty>& levels) {
    std::vector<DifficultyWarning> out;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelDifficulty& level = levels[i];
        const LevelDifficulty* previous = nullptr;
        // The predecessor is looked up by sequence index, not by position in the list. If it is
        // not among the levels passed in, the pointer stays null and the staircase rules keep
        // silent.
        if (level.sequenceIndex > 0)
            for (const LevelDifficulty& other : levels)
                if (other.sequenceIndex == level.sequenceIndex - 1) previous = &other;
        for (const DifficultyRule& rule : DifficultyRules())
            if (std::optional<std::string> message = rule.check(level, previous))
                out.push_back({level.file, rule.name, std::move(*message)});
    }
    return out;
}

SolveOptions DifficultySolveOptions(const std::string& contentDir, const std::string& level) {
    SolveOptions o;
    o.contentDir = contentDir;
    o.level = level;
    o.samplesPerUnit = 4.0f;
    return o;
}

}  // namespace tp
