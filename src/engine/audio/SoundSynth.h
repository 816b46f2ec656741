#pragma once

#include <cstdint>
#include <vector>

namespace tp {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

// A short sound made of notes played one after the other, each with a quick fade-in and a
// fade-out so nothing clicks.
struct ToneDesc {
    Waveform wave = Waveform::Sine;
    std::vector<float> notes;  // Hz, 20..20000, in play order
    float noteSeconds = 0.1f;  // length of each note, seconds
    float slide = 1.0f;        // the frequency factor a note glides to by its end, 0.25..4
    float attack = 0.005f;     // seconds of fade-in at a note's start
    float release = 0.05f;     // seconds of fade-out at a note's end
};

// The tone as mono 16-bit samples at `sampleRate`, peaks at about 0.8 of full scale.
// The same description always gives the same samples.
[[nodiscard]] std::vector<std::int16_t> Synthesize(const ToneDesc& tone, int sampleRate);

}  // namespace tp
