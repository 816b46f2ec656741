#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/content/ContentErrors.h"

namespace tp {

// content/sound.json: the game's sound cues, made by the synthesiser at start-up, and the
// vibration patterns. A content directory without the file has neither (silent and still).
struct SoundCueContent {
    std::string name;     // one of kFeedbackCueNames
    float volume = 1.0f;  // 0..1, gain of the cue
    float pitch = 1.0f;   // 0.25..4, playback-rate factor on the made tone
    ToneDesc tone;
    // The tone made at load, mono 16-bit at SoundContent::sampleRate: made once for every match
    // played with this content (the solver plays thousands).
    std::vector<std::int16_t> samples;
};

struct SoundContent {
    std::string file;        // shown name; empty when there is no sound.json
    int sampleRate = 44100;  // samples per second of the made cues, 8000..96000
    std::vector<SoundCueContent> cues;
    std::vector<int> refusedVibration;  // milliseconds on, off, on...; empty: none
    std::vector<int> winVibration;
};

SoundContent LoadSoundContent(const std::string& dir, ContentErrors& errors);
SoundContent ParseSoundContent(const nlohmann::json& json, const std::string& shownName,
                               ContentErrors& errors);

}  // namespace tp
