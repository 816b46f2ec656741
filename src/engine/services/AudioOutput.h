#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

struct Time;

// Sound of one engine: short cues made once at start-up, then played by index from game frames.
// Play never blocks nor waits for the sound: it only starts mixing that another part of the
// system (the audio device's own thread, the browser's audio graph) does.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Before the first frame: adds a mono cue of 16-bit samples at `sampleRate` samples per
    // second, played at `volume` (0..1) and `pitch` (a playback-rate factor, 1 as made).
    // Returns its index for Play.
    virtual int AddCue(std::string_view name, std::span<const std::int16_t> samples, int sampleRate,
                       float volume, float pitch) = 0;
    // Starts cue `index`; an unknown index plays nothing.
    virtual void Play(int index) = 0;
    // Muted output plays nothing and silences what is playing.
    virtual void SetMuted(bool muted) = 0;
    [[nodiscard]] virtual bool muted() const = 0;
};

// Makes no sound and remembers what it was asked to play, by frame: the headless runner, the
// authoring tools and tests use it. The record is reserved up front, so playing does not allocate
// in a frame; plays beyond kCapacity are only counted.
class NullAudio final : public AudioOutput {
public:
    struct Played {
        int frame = 0;  // the engine frame the cue was played on
        int cue = 0;    // index from AddCue
    };
    static constexpr std::size_t kCapacity = 4096;

    // `time` is the engine's clock, read for each play's frame.
    explicit NullAudio(const Time& time);

    int AddCue(std::string_view name, std::span<const std::int16_t> samples, int sampleRate,
               float volume, float pitch) override;
    void Play(int index) override;
    void SetMuted(bool muted) override { muted_ = muted; }
    [[nodiscard]] bool muted() const override { return muted_; }

    [[nodiscard]] const std::vector<Played>& played() const { return played_; }
    [[nodiscard]] std::size_t dropped() const { return dropped_; }
    // The name given to AddCue, or "" for an unknown index.
    [[nodiscard]] std::string_view CueName(int index) const;
    // How many samples AddCue was given for the cue (it keeps none of them).
    [[nodiscard]] std::size_t CueLength(int index) const;
    void Clear() { played_.clear(), dropped_ = 0; }

private:
    struct Cue {
        std::string name;
        std::size_t length = 0;
    };
    const Time& time_;
    std::vector<Cue> cues_;
    std::vector<Played> played_;
    std::size_t dropped_ = 0;
    bool muted_ = false;
};

}  // namespace tp
