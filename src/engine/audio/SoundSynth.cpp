/*
 * Renders a tone sample by sample: a running phase is fed to Wave, and the result is scaled by a
 * fade envelope and rounded to 16 bits. Each note restarts the phase and the envelope, while the
 * noise state runs on through all notes and starts from the same seed on each call.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace tp {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Wave and the envelope stay within -1..1, so a sample never exceeds about 26214 and fits 16 bits.
constexpr double kPeak = 0.8 * 32767.0;

// The phase counts periods, not radians, so 2.25 is a quarter of the way through the third period.
// Only Noise reads or changes `noise`.
double Wave(Waveform w, double phase, std::uint32_t& noise) {
    const double f = phase - std::floor(phase);  // 0..1 within one period
    switch (w) {
        case Waveform::Sine:
            return std::sin(2.0 * kPi * f);
        case Waveform::Triangle:
            return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
        case Waveform::Square:
            return f < 0.5 ? 0.7 : -0.7;  // squares sound louder; even them out
        case Waveform::Saw:
            return 0.8 * (2.0 * f - 1.0);
        case Waveform::Noise:
            noise = noise * 1664525u + 1013904223u;  // a fixed sequence: the same cue every run
            // The top 24 bits divided by 2^23 give 0 to just under 2, which is then centred on
            // zero.
            return (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.6;
    }
    return 0.0;
}

}  // namespace

std::vector<std::int16_t> Synthesize(const ToneDesc& tone, int sampleRate) {
    std::vector<std::int16_t> out;
    if (sampleRate <= 0 || tone.noteSeconds <= 0.0f) return out;
    // Every note has the same rounded length: 0.1 seconds at 44100 Hz is 4410 samples.
    const auto perNote =
        static_cast<std::size_t>(std::lround(tone.noteSeconds * static_cast<float>(sampleRate)));
    out.reserve(perNote * tone.notes.size());
    std::uint32_t noise = 0x2545F491u;
    // At least one sample, so a fade of zero seconds does not divide by zero.
    const double attack = std::max(1.0, static_cast<double>(tone.attack) * sampleRate);
    const double release = std::max(1.0, static_cast<double>(tone.release) * sampleRate);
    for (const float note : tone.notes) {
        double phase = 0.0;
        for (std::size_t i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(perNote);
            // Exponential glide from the note to note × slide.
            const double hz = note * std::pow(static_cast<double>(tone.slide), t);
            // Adding up small steps keeps the wave continuous while the frequency glides;
            // multiplying the current frequency by the time would make the phase jump.
            phase += hz / sampleRate;
            const double fromEnd = static_cast<double>(perNote - i);
            // Taking the smallest lets the fades overlap in a note shorter than both together. The
            // first sample is 0 and the last is 1 / release.
            const double env = std::min({1.0, static_cast<double>(i) / attack, fromEnd / release});
            out.push_back(static_cast<std::int16_t>(
                std::lround(kPeak * env * Wave(tone.wave, phase, noise))));
        }
    }
    return out;
}

}  // namespace tp
