// The solver plays a level's placements headless. The search:
// - candidates: on every active track, `samplesPerUnit` points per world unit (centred in equal
//   steps), each pressed at the screen point of the track's centre line; a candidate is dropped
//   when its press would be refused (the ray meets another object or track first, or the spot
//   is too close to one of the level's start points). On a tutorial level the candidates are the
//   tutorial spots instead.
// - one player point: every candidate is played.
// - several: ordered placements (the press order sets the order of start points, balls and
//   encounters) of distinct candidates that are not too close to each other, pressed on frames
//   1, 2, ... When there are at most `budget` of them, all are played. Otherwise half the budget
//   goes to a uniform random sample (fixed seed) and the rest to a local search from the four
//   best sampled placements: one point at a time is moved to every other candidate, and the
//   order of the points permuted, while that improves the margin.
// - the figures (wins, difficulty, median length, the fixed sample) come from the placements
//   played exhaustively or from the uniform sample, never from the local search, which is biased
//   toward winners; the best placement is the largest margin over everything played.
#include "game/LevelSolver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/math/FloatText.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/LevelWarnings.h"
#include "game/ScriptedMatch.h"
#include "track/LevelBuilder.h"
#include "track/LevelInfo.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {

namespace {

// Long enough for any match the content allows; a match that runs out is not counted.
constexpr int kMaxFrames = 60 * 120;
constexpr std::uint64_t kSampleSeed = 0x7261636b7061696eull;

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

struct Context {
    std::shared_ptr<const ContentSet> content;
    std::string levelName;
    std::vector<SolveCandidate> candidates;
    std::vector<glm::vec2> screenPoints;
    glm::ivec2 screen{0, 0};
    float tooClose = 0.0f;
    std::vector<glm::vec3> starts;  // the level's own start points
};

SolvedPlacement Play(const Context& ctx, const std::vector<int>& points) {
    SolvedPlacement out;
    out.points = points;
    MatchOptions o;
    o.content = ctx.content;
    o.levelFile = ctx.levelName;
    o.tail = 0;
    o.frames = kMaxFrames;
    for (std::size_t i = 0; i < points.size(); ++i) {
        ScriptedTap tap;
        tap.track = ctx.candidates[static_cast<std::size_t>(points[i])].track;
        tap.distance = ctx.candidates[static_cast<std::size_t>(points[i])].distance;
        tap.frame = static_cast<int>(i) + 1;
        o.taps.push_back(tap);
    }
    ScriptedMatch match(o);
    if (!match.Start()) return out;
    const ClickController& c = match.scene().controller();
    while (match.Step()) {
        if (c.gameOverFrame() > 0) break;
        // A refused press leaves points to place: the match never launches.
        if (match.frame() >= static_cast<int>(points.size()) && c.launchFrame() == 0) return out;
    }
    if (c.gameOverFrame() == 0) return out;
    out.valid = true;
    out.win = c.lastWin();
    float best = -1.0f;
    for (const auto& [color, status] : c.lastResult()) {
        if (color == c.playerColor)
            out.playerPercent = status.percentCompleteValue;
        else
            best = std::max(best, status.percentCompleteValue);
    }
    out.marginPercent = out.playerPercent - std::max(best, 0.0f);
    out.lengthFrames = c.gameOverFrame() - c.launchFrame();
    return out;
}

class Evaluator {
public:
    Evaluator(const Context& ctx, const SolveOptions& options, std::size_t expected)
        : ctx_(ctx), options_(options), expected_(expected) {
        jobs_ = options.jobs > 0
                    ? options.jobs
                    : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }

    // The results of `batch`, in its order; placements already played are not played again.
    std::vector<SolvedPlacement> Run(const std::vector<std::vector<int>>& batch) {
        std::vector<std::vector<int>> fresh;
        std::set<std::vector<int>> queued;
        for (const auto& p : batch)
            if (!cache_.count(p) && queued.insert(p).second) fresh.push_back(p);
        std::vector<SolvedPlacement> results(fresh.size());
        std::atomic<std::size_t> next{0}, done{0};
        auto work = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < fresh.size();) {
                results[i] = Play(ctx_, fresh[i]);
                done.fetch_add(1);
            }
        };
        std::vector<std::thread> workers;
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(jobs_), fresh.size());
        // One job plays here: the browser build has no threads.
        if (jobs_ == 1) work();
        for (std::size_t j = 0; j < n && jobs_ > 1; ++j) workers.emplace_back(work);
        while (options_.progress && done.load() < fresh.size()) {
            options_.progress(played_ + done.load(), std::max(expected_, played_ + fresh.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (auto& w : workers) w.join();
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            cache_.emplace(fresh[i], results[i]);
            order_.push_back(fresh[i]);
        }
        played_ += fresh.size();
        if (options_.progress) options_.progress(played_, std::max(expected_, played_));
        std::vector<SolvedPlacement> out;
        out.reserve(batch.size());
        for (const auto& p : batch) out.push_back(cache_.at(p));
        return out;
    }

    [[nodiscard]] std::size_t played() const { return played_; }
    // Every placement played, in the order played.
    [[nodiscard]] std::vector<SolvedPlacement> All() const {
        std::vector<SolvedPlacement> out;
        for (const auto& p : order_) out.push_back(cache_.at(p));
        return out;
    }

private:
    const Context& ctx_;
    const SolveOptions& options_;
    std::size_t expected_;
    int jobs_ = 1;
    std::map<std::vector<int>, SolvedPlacement> cache_;
    std::vector<std::vector<int>> order_;
    std::size_t played_ = 0;
};

// Whether a candidate may follow the points already chosen (distinct, not too close).
bool Fits(const Context& ctx, const std::vector<int>& chosen, int c) {
    for (int o : chosen) {
        if (o == c) return false;
        if (glm::distance(ctx.candidates[static_cast<std::size_t>(o)].hit,
                          ctx.candidates[static_cast<std::size_t>(c)].hit) <= ctx.tooClose)
            return false;
    }
    return true;
}

// All ordered placements of k points, or nothing once there are more than `cap`.
bool Enumerate(const Context& ctx, int k, std::size_t cap, std::vector<std::vector<int>>& out) {
    std::vector<int> chosen;
    const int n = static_cast<int>(ctx.candidates.size());
    bool fits = true;
    std::function<void()> rec = [&] {
        if (!fits) return;
        if (static_cast<int>(chosen.size()) == k) {
            out.push_back(chosen);
            if (out.size() > cap) fits = false;
            return;
        }
        for (int c = 0; c < n && fits; ++c) {
            if (!Fits(ctx, chosen, c)) continue;
            chosen.push_back(c);
            rec();
            chosen.pop_back();
        }
    };
    rec();
    if (!fits) out.clear();
    return fits;
}

bool Better(const SolvedPlacement& a, const SolvedPlacement& b) {
    if (a.valid != b.valid) return a.valid;
    return a.marginPercent > b.marginPercent;
}

std::string FindCandidates(const std::shared_ptr<const ContentSet>& content, int fileIndex,
                           Context& ctx, const SolveOptions& options, SolveReport& report) {
    MatchOptions o;
    o.content = content;
    o.levelFile = ctx.levelName;
    o.frames = 2;
    ScriptedMatch probe(o);
    if (!probe.Start()) return probe.Report().error;
    probe.Step();
    Engine& engine = probe.engine();
    ClickController& c = probe.scene().controller();
    const LevelFile& file = content->levelFiles[static_cast<std::size_t>(fileIndex)];
    report.name = file.name;
    report.tutorial = c.tutorial;
    report.playerPointCount = c.playerPointCount;
    ctx.tooClose = c.CheckDistanceStartPoints;
    for (StartPoint* sp : c.playerStarts) ctx.starts.push_back(sp->transform().position());
    Camera* main = engine.mainCamera();
    ctx.screen = {main->pixelWidth(), main->pixelHeight()};

    // The track a press at `world`'s screen point lands on, and where; null when the press is
    // refused, with `tooClose` set when a start point refuses it.
    auto press = [&](glm::vec3 world, SplineContainer*& piece, glm::vec3& hitPoint,
                     glm::vec2& screen, bool& tooClose) {
        const glm::vec3 s = main->WorldToScreenPoint(world);
        screen = {s.x, s.y};
        RaycastHit hit;
        piece = nullptr;
        tooClose = false;
        if (!engine.physics().Raycast(c.cam->ScreenPointToRay(glm::vec3(screen, 0.0f)), hit,
                                      c.raycastLayer))
            return;
        for (SplineContainer* t : *c.splineContainers)
            if (t->CheckCastOnMesh(hit.transform)) {
                piece = t;
                break;
            }
        hitPoint = hit.point;
        for (StartPoint* sp : c.playerStarts)
            if (glm::distance(sp->transform().position(), hit.point) <= c.CheckDistanceStartPoints)
                tooClose = true;
        if (tooClose) piece = nullptr;
    };
    auto add = [&](const std::string& id, float d, SplineContainer* expect) {
        d = std::round(d * 100.0f) / 100.0f;
        SplineContainer* piece = nullptr;
        glm::vec3 hit{0.0f};
        glm::vec2 screen{0.0f};
        bool tooClose = false;
        press(expect->spline->curve().PositionAtDistance(d), piece, hit, screen, tooClose);
        if (piece != expect) return tooClose ? SpotKind::TooClose : SpotKind::Refused;
        ctx.candidates.push_back({id, d, hit});
        ctx.screenPoints.push_back(screen);
        return SpotKind::Playable;
    };
    // Every active track in equal cells, each with the spot at its centre.
    auto cells = [&](auto&& classify) {
        for (const auto& track : file.tracks) {
            SplineContainer* piece = FindTrack(*c.splineContainers, track.id);
            if (!piece || !track.active) continue;
            TrackMap map;
            map.track = track.id;
            map.length = piece->spline->length();
            map.closed = track.closed;
            const int n =
                std::max(1, static_cast<int>(std::floor(map.length * options.samplesPerUnit)));
            const float step = map.length / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                TrackCell cell;
                cell.from = static_cast<float>(i) * step;
                cell.to = i + 1 == n ? map.length : static_cast<float>(i + 1) * step;
                const std::size_t before = ctx.candidates.size();
                cell.kind = classify(track.id, (static_cast<float>(i) + 0.5f) * step, piece, cell);
                if (ctx.candidates.size() > before) cell.candidate = static_cast<int>(before);
                map.cells.push_back(cell);
            }
            report.tracks.push_back(std::move(map));
        }
    };

    if (c.tutorial) {
        for (TutorialPoint* t : c.curLevelInfo->tutorialsPoint ? *c.curLevelInfo->tutorialsPoint
                                                               : std::vector<TutorialPoint*>{}) {
            SplineContainer* piece = nullptr;
            glm::vec3 hit{0.0f};
            glm::vec2 screen{0.0f};
            bool tooClose = false;
            press(t->transform().position(), piece, hit, screen, tooClose);
            if (!piece) continue;
            for (const auto& track : file.tracks)
                if (FindTrack(*c.splineContainers, track.id) == piece)
                    add(track.id, piece->spline->RelativeToDistance(piece->spline->Project(hit)),
                        piece);
        }
        // Only the marked spots take a press: a cell is playable where one of them lies.
        const std::size_t marked = ctx.candidates.size();
        cells([&](const std::string& id, float, SplineContainer*, TrackCell& cell) {
            for (std::size_t i = 0; i < marked; ++i) {
                const SolveCandidate& m = ctx.candidates[i];
                if (m.track == id && m.distance >= cell.from && m.distance < cell.to) {
                    cell.candidate = static_cast<int>(i);
                    return SpotKind::Playable;
                }
            }
            return SpotKind::Refused;
        });
        return {};
    }
    cells([&](const std::string& id, float d, SplineContainer* piece, TrackCell&) {
        return add(id, d, piece);
    });
    return {};
}

// Each cell's best match, and the winning stretches.
void MapTracks(const std::vector<SolvedPlacement>& played, SolveReport& report) {
    std::vector<const SolvedPlacement*> best(report.candidates.size(), nullptr);
    for (const SolvedPlacement& p : played) {
        if (!p.valid) continue;
        for (int c : p.points) {
            const SolvedPlacement*& b = best[static_cast<std::size_t>(c)];
            if (!b || p.marginPercent > b->marginPercent) b = &p;
        }
    }
    for (TrackMap& map : report.tracks) {
        for (TrackCell& cell : map.cells) {
            if (cell.candidate < 0) continue;
            const SolvedPlacement* b = best[static_cast<std::size_t>(cell.candidate)];
            if (!b) continue;
            cell.played = true;
            cell.win = b->win;
            cell.marginPercent = b->marginPercent;
        }
        FindWinningStretches(map);
    }
}

// The placements of a player who does not look: the middle of the longest tracks (one point per
// track, longest first), and the spots farthest from every start point; both fill what they
// cannot place the other way, and keep to presses that place a point.
std::vector<std::pair<std::string, std::vector<int>>> NaivePlacements(const Context& ctx,
                                                                      const SolveReport& report,
                                                                      int k) {
    auto farthest = [&](std::vector<int>& chosen) {
        int pick = -1;
        float pickApart = -1.0f;
        for (int c = 0; c < static_cast<int>(ctx.candidates.size()); ++c) {
            if (!Fits(ctx, chosen, c)) continue;
            const glm::vec3 at = ctx.candidates[static_cast<std::size_t>(c)].hit;
            float apart = std::numeric_limits<float>::max();
            for (const glm::vec3& s : ctx.starts) apart = std::min(apart, glm::distance(at, s));
            for (int o : chosen)
                apart = std::min(
                    apart, glm::distance(at, ctx.candidates[static_cast<std::size_t>(o)].hit));
            if (apart > pickApart) {
                pick = c;
                pickApart = apart;
            }
        }
        if (pick >= 0) chosen.push_back(pick);
        return pick >= 0;
    };
    std::vector<const TrackMap*> longest;
    for (const TrackMap& m : report.tracks) longest.push_back(&m);
    std::stable_sort(longest.begin(), longest.end(),
                     [](const TrackMap* a, const TrackMap* b) { return a->length > b->length; });
    std::vector<int> middle;
    for (std::size_t t = 0; t < longest.size() && static_cast<int>(middle.size()) < k; ++t) {
        int pick = -1;
        float off = std::numeric_limits<float>::max();
        for (const TrackCell& cell : longest[t]->cells) {
            if (cell.candidate < 0 || !Fits(ctx, middle, cell.candidate)) continue;
            const float d = std::abs(0.5f * (cell.from + cell.to) - 0.5f * longest[t]->length);
            if (d < off) {
                pick = cell.candidate;
                off = d;
            }
        }
        if (pick >= 0) middle.push_back(pick);
    }
    while (static_cast<int>(middle.size()) < k && farthest(middle)) {
    }
    std::vector<int> far;
    while (static_cast<int>(far.size()) < k && farthest(far)) {
    }
    std::vector<std::pair<std::string, std::vector<int>>> out;
    if (static_cast<int>(middle.size()) == k)
        out.emplace_back(
            k == 1 ? "the middle of the longest track" : "the middles of the longest tracks",
            middle);
    if (static_cast<int>(far.size()) == k)
        out.emplace_back(
            k == 1 ? "the spot farthest from rivals" : "the spots farthest from rivals", far);
    return out;
}

// A uniform sample of valid ordered placements; estimates how many there are in all.
std::vector<std::vector<int>> SamplePlacements(const Context& ctx, const SolveOptions& options,
                                               int k, SolveReport& report) {
    std::uint64_t state = kSampleSeed;
    std::set<std::vector<int>> seen;
    std::vector<std::vector<int>> sample;
    const std::size_t want = std::max<std::size_t>(1, options.budget / 2);
    const auto n = static_cast<std::uint64_t>(ctx.candidates.size());
    std::size_t tries = 0, accepted = 0;
    while (sample.size() < want && tries < want * 1000) {
        ++tries;
        std::vector<int> p;
        bool ok = true;
        for (int i = 0; i < k && ok; ++i) {
            const int c = static_cast<int>(SplitMix(state) % n);
            ok = Fits(ctx, p, c);
            p.push_back(c);
        }
        if (!ok) continue;
        ++accepted;
        if (seen.insert(p).second) sample.push_back(p);
    }
    double orderings = 1.0;
    for (int i = 0; i < k; ++i) orderings *= static_cast<double>(n) - i;
    report.placements =
        static_cast<std::size_t>(orderings * static_cast<double>(accepted) /
                                 static_cast<double>(std::max<std::size_t>(tries, 1)));
    return sample;
}

// Climbs from `current` while the budget lasts: each point moved to every spot that fits, then
// every order of the points, keeping whatever is better.
void Climb(const Context& ctx, const SolveOptions& options, int k, std::uint64_t n, Evaluator& eval,
           SolvedPlacement current) {
    for (bool improved = true; improved && eval.played() < options.budget;) {
        improved = false;
        for (int slot = 0; slot < k && eval.played() < options.budget; ++slot) {
            std::vector<std::vector<int>> batch;
            std::vector<int> others = current.points;
            others.erase(others.begin() + slot);
            for (int c = 0; c < static_cast<int>(n); ++c) {
                if (!Fits(ctx, others, c)) continue;
                std::vector<int> p = current.points;
                p[static_cast<std::size_t>(slot)] = c;
                batch.push_back(p);
            }
            for (const auto& r : eval.Run(batch))
                if (Better(r, current)) {
                    current = r;
                    improved = true;
                }
        }
        std::vector<int> perm = current.points;
        std::sort(perm.begin(), perm.end());
        std::vector<std::vector<int>> orders;
        do orders.push_back(perm);
        while (std::next_permutation(perm.begin(), perm.end()));
        for (const auto& r : eval.Run(orders))
            if (Better(r, current)) {
                current = r;
                improved = true;
            }
    }
}

// The sample, and a climb from its four best valid placements; returns the sample's results.
std::vector<SolvedPlacement> SampleAndClimb(const Context& ctx, const SolveOptions& options, int k,
                                            Evaluator& eval, SolveReport& report) {
    const std::vector<SolvedPlacement> counted =
        eval.Run(SamplePlacements(ctx, options, k, report));
    std::vector<SolvedPlacement> starts;
    for (const auto& p : counted)
        if (p.valid) starts.push_back(p);
    std::stable_sort(starts.begin(), starts.end(), Better);
    if (starts.size() > 4) starts.resize(4);
    const auto n = static_cast<std::uint64_t>(ctx.candidates.size());
    for (const SolvedPlacement& current : starts) Climb(ctx, options, k, n, eval, current);
    return counted;
}

// Spots the search never used: the best placement with one point moved there.
void TryUnusedSpots(const Context& ctx, int k, bool exhaustive, Evaluator& eval,
                    const SolveReport& report) {
    if (!exhaustive && report.best.valid) {
        std::vector<bool> used(ctx.candidates.size(), false);
        for (const auto& p : eval.All())
            if (p.valid)
                for (int c : p.points) used[static_cast<std::size_t>(c)] = true;
        std::vector<std::vector<int>> batch;
        for (int c = 0; c < static_cast<int>(ctx.candidates.size()); ++c) {
            if (used[static_cast<std::size_t>(c)]) continue;
            for (int slot = 0; slot < k; ++slot) {
                std::vector<int> others = report.best.points;
                others.erase(others.begin() + slot);
                if (!Fits(ctx, others, c)) continue;
                std::vector<int> p = report.best.points;
                p[static_cast<std::size_t>(slot)] = c;
                batch.push_back(p);
                break;
            }
        }
        eval.Run(batch);
    }
}

void PlayNaivePlacements(const Context& ctx, int k, Evaluator& eval, SolveReport& report) {
    if (!report.tutorial) {
        for (const auto& [rule, points] : NaivePlacements(ctx, report, k))
            if (!points.empty()) report.naive.push_back({rule, eval.Run({points}).front()});
    }
}

// The valid placements counted, their wins, the difficulty and the median length.
std::vector<SolvedPlacement> CountResults(const std::vector<SolvedPlacement>& counted,
                                          SolveReport& report) {
    std::vector<SolvedPlacement> valid;
    for (const auto& p : counted)
        if (p.valid) valid.push_back(p);
    report.counted = valid.size();
    std::vector<int> lengths;
    for (const auto& p : valid) {
        if (p.win) ++report.wins;
        lengths.push_back(p.lengthFrames);
    }
    report.difficulty =
        valid.empty() ? 0.0f : static_cast<float>(report.wins) / static_cast<float>(valid.size());
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        const std::size_t m = lengths.size() / 2;
        report.medianLengthFrames = lengths.size() % 2
                                        ? static_cast<float>(lengths[m])
                                        : 0.5f * static_cast<float>(lengths[m - 1] + lengths[m]);
    }
    return valid;
}

// The best of every placement played, and what the track map and the finger need.
void FindBest(Evaluator& eval, const ContentSet& content, SolveReport& report) {
    const std::vector<SolvedPlacement> everything = eval.All();
    for (const auto& p : everything)
        if (p.valid && (!report.best.valid || Better(p, report.best))) report.best = p;
    MapTracks(everything, report);
    report.fingerUnits = FingerWorldUnits(content.game);
}

// An even spread over the counted placements, with a losing one when there is any.
void PickSample(const std::vector<SolvedPlacement>& valid, const SolveOptions& options,
                SolveReport& report) {
    const std::size_t m = std::min(options.sampleSize, valid.size());
    for (std::size_t i = 0; i < m; ++i) report.sample.push_back(valid[i * valid.size() / m]);
    const bool hasLoss =
        std::any_of(report.sample.begin(), report.sample.end(), [](auto& p) { return !p.win; });
    if (!hasLoss && !report.sample.empty())
        for (const auto& p : valid)
            if (!p.win) {
                report.sample.back() = p;
                break;
            }
}

void MakeBestReplay(const Context& ctx, const ContentSet& content, SolveReport& report) {
    Replay& r = report.bestReplay;
    r.levelFile = ctx.levelName;
    r.alone = true;
    r.contentHash = ContentHash(content, ctx.levelName);
    for (std::size_t i = 0; i < report.best.points.size(); ++i)
        r.presses.push_back({static_cast<int>(i) + 1,
                             ctx.screenPoints[static_cast<std::size_t>(report.best.points[i])],
                             ctx.screen});
}

}  // namespace

SolveReport SolveLevel(const SolveOptions& options) {
    SolveReport report;
    if (!(options.samplesPerUnit > 0.0f)) {
        report.error = "--samples must be more than 0";
        return report;
    }
    ContentErrors errors;
    auto content = options.baseContent
                       ? std::make_shared<ContentSet>(*options.baseContent)
                       : std::make_shared<ContentSet>(LoadContent(options.contentDir, errors));
    const int fileIndex = FindOrAddLevelFile(*content, options.level, errors);
    if (!errors.empty()) {
        report.error = errors.ToString();
        return report;
    }
    Context ctx;
    ctx.content = content;
    ctx.levelName = content->levelFileNames[static_cast<std::size_t>(fileIndex)];
    report.levelFile = ctx.levelName;
    if (std::string e = FindCandidates(content, fileIndex, ctx, options, report); !e.empty()) {
        report.error = e;
        return report;
    }
    report.candidates = ctx.candidates;
    const int k = report.playerPointCount;

    std::vector<std::vector<int>> all;
    const bool exhaustive = Enumerate(ctx, k, options.budget, all);
    report.exhaustive = exhaustive;
    Evaluator eval(ctx, options, exhaustive ? all.size() : options.budget);
    std::vector<SolvedPlacement> counted;
    if (exhaustive) {
        report.placements = all.size();
        counted = eval.Run(all);
    } else {
        counted = SampleAndClimb(ctx, options, k, eval, report);
    }
    TryUnusedSpots(ctx, k, exhaustive, eval, report);
    PlayNaivePlacements(ctx, k, eval, report);
    report.played = eval.played();
    const std::vector<SolvedPlacement> valid = CountResults(counted, report);
    FindBest(eval, *content, report);
    PickSample(valid, options, report);
    MakeBestReplay(ctx, *content, report);
    return report;
}

void FindWinningStretches(TrackMap& map) {
    const std::size_t n = map.cells.size();
    std::vector<WinningStretch> runs;
    for (std::size_t i = 0; i < n;) {
        if (!map.cells[i].win) {
            ++i;
            continue;
        }
        WinningStretch w;
        w.from = map.cells[i].from;
        w.bestMarginPercent = map.cells[i].marginPercent;
        for (; i < n && map.cells[i].win; ++i) {
            w.to = map.cells[i].to;
            w.bestMarginPercent = std::max(w.bestMarginPercent, map.cells[i].marginPercent);
        }
        w.length = w.to - w.from;
        runs.push_back(w);
    }
    if (map.closed && runs.size() > 1 && map.cells.front().win && map.cells.back().win) {
        WinningStretch& last = runs.back();
        last.to = runs.front().to;
        last.length += runs.front().length;
        last.bestMarginPercent = std::max(last.bestMarginPercent, runs.front().bestMarginPercent);
        runs.erase(runs.begin());
    }
    map.stretches = std::move(runs);
}

const WinningStretch* StretchOf(const TrackMap& map, int candidate) {
    for (const TrackCell& cell : map.cells) {
        if (cell.candidate != candidate) continue;
        if (!cell.win) return nullptr;
        const float at = 0.5f * (cell.from + cell.to);
        for (const WinningStretch& w : map.stretches) {
            const bool inside =
                w.from <= w.to ? at >= w.from && at <= w.to : at >= w.from || at <= w.to;
            if (inside) return &w;
        }
    }
    return nullptr;
}

std::vector<std::string> PlacementTapArgs(const SolveReport& report,
                                          const SolvedPlacement& placement) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < placement.points.size(); ++i) {
        const SolveCandidate& c = report.candidates[static_cast<std::size_t>(placement.points[i])];
        out.push_back(c.track + ":" + FormatFloat(c.distance) + "@" + std::to_string(i + 1));
    }
    return out;
}

}  // namespace tp
