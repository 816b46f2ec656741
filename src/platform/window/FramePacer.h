#pragma once

namespace tp {

// Paces fixed-length game frames to a wall clock: every frame stands for exactly
// `frameSeconds` of real time, so a match takes as long, and plays out the same, on every
// machine. When drawing falls behind, the frames owed are run before the next draw, at most
// `maxFramesPerDraw` of them; time owed beyond that is dropped, so a stall slows the game down
// instead of making it race to catch up. On a faster display the loop waits.
class FramePacer {
public:
    explicit FramePacer(double frameSeconds = 1.0 / 60.0, int maxFramesPerDraw = 4,
                        double earlySeconds = 0.002);

    // How many frames to run now, 0..maxFramesPerDraw, at wall-clock time `now` (seconds, never
    // decreasing). The first call starts the clock and owes one frame. A frame due within
    // `earlySeconds` counts as due, so a display whose refresh matches the frame rate runs one
    // frame per refresh despite jitter.
    int Advance(double now);
    // Starts the clock afresh at the next Advance, which then owes one frame: time that passed
    // while the game was not shown (a hidden browser tab) is not owed.
    void Restart() { started_ = false; }
    // Seconds from `now` until the next frame is due (0 when one is due already).
    [[nodiscard]] double WaitTime(double now) const;
    // Frames dropped so far because more were owed than one draw may run.
    [[nodiscard]] long droppedFrames() const { return dropped_; }

private:
    double frameSeconds_;
    int maxFramesPerDraw_;
    double earlySeconds_;
    double next_ = 0.0;  // when the next frame is due
    bool started_ = false;
    long dropped_ = 0;
};

}  // namespace tp
