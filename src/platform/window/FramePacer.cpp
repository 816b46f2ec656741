/*
 * Turns clock readings into whole frames by moving one deadline, next_. WaitTime reads that
 * deadline with the same early allowance as Advance, so a full wait ends when a frame counts as
 * due.
 */
#include "platform/window/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace tp {

FramePacer::FramePacer(double frameSeconds, int maxFramesPerDraw, double earlySeconds)
    : frameSeconds_(frameSeconds),
      maxFramesPerDraw_(std::max(maxFramesPerDraw, 1)),
      earlySeconds_(earlySeconds) {}

int FramePacer::Advance(double now) {
    if (!started_) {
        started_ = true;
        next_ = now + frameSeconds_;
        return 1;
    }
    if (now + earlySeconds_ < next_) return 0;
    const double behind = std::max(now + earlySeconds_ - next_, 0.0);
    // With 10 ms frames, 2 ms early and next_ at 100, now = 119 is 21 behind and owes 3.
    const long owed = 1 + static_cast<long>(std::floor(behind / frameSeconds_));
    if (owed > maxFramesPerDraw_) {
        dropped_ += owed - maxFramesPerDraw_;
        // Counting from now forgets the backlog, so dropped frames are not owed again.
        next_ = now + frameSeconds_;
        return maxFramesPerDraw_;
    }
    // Stepping from the old deadline, not from now, keeps jitter from adding up.
    next_ += static_cast<double>(owed) * frameSeconds_;
    return static_cast<int>(owed);
}

double FramePacer::WaitTime(double now) const {
    if (!started_) return 0.0;
    return std::max(next_ - earlySeconds_ - now, 0.0);
}

}  // namespace tp
