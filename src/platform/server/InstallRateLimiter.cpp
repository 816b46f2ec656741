/*
 * Refills each install's bucket from the time elapsed when it is asked, so no timer is needed; one
 * mutex covers the table.
 */
#include "platform/server/InstallRateLimiter.h"

#include <algorithm>

namespace tp {

bool InstallRateLimiter::Allow(std::string_view installId, double now) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(installId));
    if (it == buckets_.end()) {
        if (buckets_.size() >= limits_.maxInstalls) Forget(now);
        // Still full of busy installs: a newcomer waits rather than the table growing.
        if (buckets_.size() >= limits_.maxInstalls) return false;
        it = buckets_.emplace(std::string(installId), Bucket{limits_.burst, now}).first;
    }
    Bucket& b = it->second;
    // At 5 per second an empty bucket holds 10 after 2 seconds, and never more than `burst`.
    b.tokens = std::min(limits_.burst, b.tokens + (now - b.at) * limits_.perSecond);
    b.at = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void InstallRateLimiter::Forget(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const Bucket& b = it->second;
        // A full bucket equals a newcomer's, so dropping it loses nothing.
        if (b.tokens + (now - b.at) * limits_.perSecond >= limits_.burst)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

}  // namespace tp
