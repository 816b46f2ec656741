#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tp {

// A token bucket per install id: an install may send `burst` events at once and `perSecond` on
// average; one that floods is refused while the others are still answered. Buckets that have
// filled up again are forgotten when the table grows past `maxInstalls`, so memory stays
// bounded by the installs active in the last few seconds.
class InstallRateLimiter {
public:
    struct Limits {
        double perSecond = 5.0;  // events per second, on average
        double burst = 50.0;     // events at once
        std::size_t maxInstalls = 200000;
    };

    explicit InstallRateLimiter(Limits limits) : limits_(limits) {}

    // Whether an event of this install may be taken now; `now` in seconds on a monotonic clock.
    bool Allow(std::string_view installId, double now);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    void Forget(double now);

    Limits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tp
