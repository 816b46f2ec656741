#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioOutput.h"

namespace tp {

// Sound through OpenAL: the desktop's OpenAL Soft, or the browser's Web Audio through
// emscripten's OpenAL. Each cue is one buffer; a fixed set of sources plays them, so a burst of
// cues never allocates and never waits: the oldest sound gives way when all sources are busy.
class OpenAlAudio final : public AudioOutput {
public:
    static constexpr int kSources = 16;

    // The system's default output device. Null, with `error` saying why, when there is none.
    static std::unique_ptr<OpenAlAudio> OpenDefault(std::string& error);
    // Makes a context with `attributes` (0-terminated, may be null) on a device opened elsewhere
    // (a loopback device) and takes the device over: it is closed with this object.
    static std::unique_ptr<OpenAlAudio> OnDevice(ALCdevice* device, const ALCint* attributes,
                                                 std::string& error);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    int AddCue(std::string_view name, std::span<const std::int16_t> samples, int sampleRate,
               float volume, float pitch) override;
    void Play(int index) override;
    void SetMuted(bool muted) override;
    [[nodiscard]] bool muted() const override { return muted_; }

    [[nodiscard]] ALCdevice* device() const { return device_; }

private:
    OpenAlAudio(ALCdevice* device, ALCcontext* context);

    struct Cue {
        ALuint buffer = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
    };
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::array<ALuint, kSources> sources_{};
    int sourceCount_ = 0;
    int nextSteal_ = 0;
    std::vector<Cue> cues_;
    bool muted_ = false;
};

}  // namespace tp
