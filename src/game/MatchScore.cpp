/*
 * Orders the players' progress and derives bar fills and percentage shares from it. SortByProgress
 * has to run first: BarValue takes the leader from the back, and SharesOf corrects the front and
 * favours the back, without checking the order.
 */
#include "game/MatchScore.h"

#include <cmath>
#include <utility>

namespace tp {

void SortByProgress(std::vector<PlayerProgress>& r) {
    auto exchangeIfGreater = [&](std::size_t a, std::size_t b) {
        if (r[a].progress > r[b].progress) std::swap(r[a], r[b]);
    };
    const std::size_t n = r.size();
    if (n < 2) return;
    if (n == 2) {
        exchangeIfGreater(0, 1);
        return;
    }
    if (n == 3) {
        // With A=2, B=2, C=1 the second exchange swaps A and C, giving C, B, A: A wins, where a
        // stable sort would put B last.
        exchangeIfGreater(0, 1);
        exchangeIfGreater(0, 2);
        exchangeIfGreater(1, 2);
        return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const PlayerProgress key = r[i];
        std::size_t j = i;
        // The strict comparison leaves equal records in their order.
        while (j > 0 && r[j - 1].progress > key.progress) {
            r[j] = r[j - 1];
            --j;
        }
        r[j] = key;
    }
}

// `sorted` must not be empty. A record of 40 under a leader of 80 fills 0.4; 75 under a leader of
// 150 fills 0.5.
float BarValue(const std::vector<PlayerProgress>& sorted, std::size_t i) {
    const float leader = sorted.back().progress;
    if (leader < 100.0f) return sorted[i].progress / 100.0f;
    return i + 1 == sorted.size() ? 1.0f : sorted[i].progress / leader;
}

std::vector<float> SharesOf(const std::vector<PlayerProgress>& sorted, float allPoints) {
    std::vector<float> shares;
    SharesOf(sorted, allPoints, shares);
    return shares;
}

void SharesOf(const std::vector<PlayerProgress>& sorted, float allPoints,
              std::vector<float>& shares) {
    shares.clear();
    shares.reserve(sorted.size());
    for (const auto& r : sorted) shares.push_back(r.progress);
    if (shares.empty()) return;
    if (allPoints == 0.0f) {
        // 0 ÷ 0 would reach the log and the HUD as NaN.
        for (float& s : shares) s = 0.0f;
        shares.back() = 100.0f;
        return;
    }
    float sum = 0.0f;
    // For 30 and 90 of 120 this gives 75, then 25; the sum is exactly 100 and the front stays as
    // it is.
    for (std::size_t i = shares.size(); i-- > 0;) {
        shares[i] = shares[i] / allPoints * 100.0f;
        sum += shares[i];
    }
    if (sum != 100.0f) shares.front() += std::fabs(100.0f - sum);
}

}  // namespace tp
