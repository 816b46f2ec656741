#pragma once

namespace tp {

// One frame is always this much unscaled time: the game runs at a fixed 60 frames per second,
// and the window and the browser pace frames to the wall clock.
inline constexpr float kFramesPerSecond = 60.0f;
inline constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;

// The clock of one engine instance, advanced by Engine::Frame. Read it; never set it, except
// timeScale (and fixedDeltaTime before the first frame).
struct Time {
    float deltaTime = 0.0f;  // seconds of game time this frame (kFrameSeconds × timeScale);
                             // fixedDeltaTime inside a fixed step
    float unscaledDeltaTime = 0.0f;  // seconds, always kFrameSeconds once frames run
    float time = 0.0f;               // seconds of game time since the first frame
    float unscaledTime = 0.0f;       // seconds of real time, frameCount × kFrameSeconds
    float timeScale = 1.0f;          // game time per real time, >= 0
    float fixedDeltaTime = 0.02f;    // seconds of game time per fixed step
    int frameCount = 0;              // frames run so far; 1 during the first frame
};

}  // namespace tp
