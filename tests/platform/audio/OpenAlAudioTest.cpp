#include "platform/audio/OpenAlAudio.h"

#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "game/SoundContent.h"

namespace tp {
namespace {

// OpenAL Soft's loopback device mixes into memory when asked, instead of into a sound card:
// the cues are played through the real mixer without any audio hardware.
class LoopbackAudio : public ::testing::Test {
protected:
    static constexpr ALCint kRate = 22050;

    void SetUp() override {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            GTEST_SKIP() << "OpenAL has no loopback device";
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ASSERT_NE(open, nullptr);
        ASSERT_NE(render_, nullptr);
        ALCdevice* device = open(nullptr);
        ASSERT_NE(device, nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_MONO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     kRate,
                                     0};
        std::string error;
        audio_ = OpenAlAudio::OnDevice(device, attributes, error);
        ASSERT_NE(audio_, nullptr) << error;
    }

    // The mixer dithers its output: silence is a sample or so of noise, a cue thousands.
    static constexpr double kSilence = 4.0;

    // The RMS of the next `count` mixed samples, 0..32767.
    double RenderRms(int count) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(count));
        render_(audio_->device(), out.data(), count);
        double sum = 0.0;
        for (std::int16_t s : out) sum += static_cast<double>(s) * s;
        return std::sqrt(sum / count);
    }

    std::unique_ptr<OpenAlAudio> audio_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
};

TEST_F(LoopbackAudio, APlayedCueIsHeardAndSilenceIsSilent) {
    ToneDesc tone;
    tone.notes = {440.0f, 660.0f};
    tone.noteSeconds = 0.1f;
    const auto samples = Synthesize(tone, kRate);
    const int cue = audio_->AddCue("placed", samples, kRate, 0.8f, 1.0f);
    EXPECT_LT(RenderRms(2205), kSilence) << "nothing played yet";
    audio_->Play(cue);
    EXPECT_GT(RenderRms(2205), 1000.0) << "a tenth of a second of the cue";
    RenderRms(kRate);  // the rest of the cue and beyond
    EXPECT_LT(RenderRms(2205), kSilence) << "a cue plays once";
}

// Every cue the game ships, as made at start-up, is heard at its volume and pitch.
TEST_F(LoopbackAudio, EveryShippedCueIsHeard) {
    ContentErrors errors;
    const SoundContent sound = LoadSoundContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_FALSE(sound.cues.empty());
    for (const SoundCueContent& c : sound.cues) {
        const int cue = audio_->AddCue(c.name, c.samples, sound.sampleRate, c.volume, c.pitch);
        audio_->Play(cue);
        // The first 40 ms; even the quietest cue is well above the dither.
        EXPECT_GT(RenderRms(kRate / 25), 300.0) << c.name;
        RenderRms(2 * kRate);  // let it end before the next
    }
}

TEST_F(LoopbackAudio, MutedPlaysNothingAndManyCuesAtOnceNeverFail) {
    ToneDesc tone;
    tone.notes = {880.0f};
    tone.noteSeconds = 0.2f;
    const int cue = audio_->AddCue("junction", Synthesize(tone, kRate), kRate, 0.5f, 1.5f);
    audio_->SetMuted(true);
    audio_->Play(cue);
    EXPECT_LT(RenderRms(2205), kSilence);
    audio_->SetMuted(false);
    // More cues than sources: the oldest give way, nothing is refused.
    for (int i = 0; i < 3 * OpenAlAudio::kSources; ++i) audio_->Play(cue);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_GT(RenderRms(2205), 1000.0);
    audio_->Play(99);  // an unknown cue plays nothing and does no harm
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
}  // namespace tp
