#include "platform/audio/OpenAlAudio.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tp {

namespace {

#ifdef __EMSCRIPTEN__
// clang-format off: JavaScript inside.
// Browsers start an audio context suspended and let it run only from a user gesture; Chrome
// counts touchend and click as one, not touchstart. Every such gesture resumes what is suspended
// (a phone may suspend it again when the page goes to the background).
EM_JS(void, tp_resume_audio_on_gestures, (), {
    var resume = function() {
        if (typeof AL == "undefined" || !AL.contexts) return;
        for (var id in AL.contexts) {
            var ctx = AL.contexts[id];
            if (ctx && ctx.audioCtx && ctx.audioCtx.state != "running") ctx.audioCtx.resume();
        }
    };
    document.addEventListener("touchend", resume, true);
    document.addEventListener("click", resume, true);
});
// clang-format on
#endif

// The sound libraries below OpenAL print every back-end they fail to open on stderr; the game
// reports a missing device once, in its own words, so their lines are dropped while it opens.
ALCdevice* OpenDeviceQuietly() {
#ifdef __EMSCRIPTEN__
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) tp_resume_audio_on_gestures();
    return device;
#else
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    return device;
#endif
}

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDefault(std::string& error) {
    ALCdevice* device = OpenDeviceQuietly();
    if (!device) {
        error = "no audio output device";
        return nullptr;
    }
    return OnDevice(device, nullptr, error);
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OnDevice(ALCdevice* device, const ALCint* attributes,
                                                   std::string& error) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the audio device refused a context (ALC error " +
                std::to_string(alcGetError(device)) + ")";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    auto audio = std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context));
    if (audio->sourceCount_ == 0) {
        error = "the audio device gives no sources";
        return nullptr;
    }
    return audio;
}

OpenAlAudio::OpenAlAudio(ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
    alGetError();
    // A device may offer fewer sources than asked for; keep those it gave.
    for (ALuint& s : sources_) {
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        ++sourceCount_;
    }
}

OpenAlAudio::~OpenAlAudio() {
    alcMakeContextCurrent(context_);
    for (int i = 0; i < sourceCount_; ++i) alSourceStop(sources_[static_cast<std::size_t>(i)]);
    alDeleteSources(sourceCount_, sources_.data());
    for (const Cue& c : cues_) alDeleteBuffers(1, &c.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

int OpenAlAudio::AddCue(std::string_view, std::span<const std::int16_t> samples, int sampleRate,
                        float volume, float pitch) {
    Cue cue;
    cue.volume = volume;
    cue.pitch = pitch;
    alGetError();
    alGenBuffers(1, &cue.buffer);
    alBufferData(cue.buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &cue.buffer);
        cue.buffer = 0;
    }
    cues_.push_back(cue);
    return static_cast<int>(cues_.size()) - 1;
}

void OpenAlAudio::Play(int index) {
    if (muted_ || index < 0 || static_cast<std::size_t>(index) >= cues_.size()) return;
    const Cue& cue = cues_[static_cast<std::size_t>(index)];
    if (cue.buffer == 0 || sourceCount_ == 0) return;
    ALuint source = 0;
    for (int i = 0; i < sourceCount_ && source == 0; ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[static_cast<std::size_t>(i)], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) source = sources_[static_cast<std::size_t>(i)];
    }
    if (source == 0) {
        source = sources_[static_cast<std::size_t>(nextSteal_)];
        nextSteal_ = (nextSteal_ + 1) % sourceCount_;
        alSourceStop(source);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(cue.buffer));
    alSourcef(source, AL_GAIN, cue.volume);
    alSourcef(source, AL_PITCH, cue.pitch);
    alSourcePlay(source);
}

void OpenAlAudio::SetMuted(bool muted) {
    muted_ = muted;
    if (muted)
        for (int i = 0; i < sourceCount_; ++i) alSourceStop(sources_[static_cast<std::size_t>(i)]);
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

}  // namespace tp
