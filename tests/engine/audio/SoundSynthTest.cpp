#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tp {
namespace {

int Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Zero crossings upwards: a sine of f Hz over t seconds crosses f·t times.
int RisingCrossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
    return n;
}

TEST(SoundSynth, NotesFollowOneAnotherAtTheirFrequency) {
    ToneDesc tone;
    tone.notes = {440.0f, 880.0f};
    tone.noteSeconds = 0.1f;
    const auto s = Synthesize(tone, 44100);
    ASSERT_EQ(s.size(), 2u * 4410u);
    const std::vector<std::int16_t> first(s.begin(), s.begin() + 4410),
        second(s.begin() + 4410, s.end());
    // 44 and 88 periods, give or take the one cut at a note's edge.
    EXPECT_NEAR(RisingCrossings(first), 44, 1);
    EXPECT_NEAR(RisingCrossings(second), 88, 1);
}

TEST(SoundSynth, EveryWaveIsAudibleBelowFullScaleAndFadesAtBothEnds) {
    for (Waveform w :
         {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw, Waveform::Noise}) {
        ToneDesc tone;
        tone.wave = w;
        tone.notes = {330.0f};
        tone.noteSeconds = 0.2f;
        tone.slide = 0.5f;
        tone.attack = 0.01f;
        tone.release = 0.05f;
        const auto s = Synthesize(tone, 22050);
        ASSERT_EQ(s.size(), 4410u);
        EXPECT_GT(Peak(s), 8000) << static_cast<int>(w);
        EXPECT_LE(Peak(s), static_cast<int>(0.8 * 32767.0) + 1);
        // No click: the first and last samples are near silence.
        EXPECT_LT(std::abs(static_cast<int>(s.front())), 200);
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 200);
        EXPECT_EQ(Synthesize(tone, 22050), s) << "the same cue every run";
    }
}

TEST(SoundSynth, NothingToPlayGivesNoSamples) {
    ToneDesc tone;
    EXPECT_TRUE(Synthesize(tone, 44100).empty());
    tone.notes = {440.0f};
    EXPECT_TRUE(Synthesize(tone, 0).empty());
}

}  // namespace
}  // namespace tp
