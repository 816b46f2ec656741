/*
 * Stands in for sound by keeping records: AddCue returns positions in the cue list, and Play
 * stores that position with the clock's current frame. Cues are never removed, so an index stays
 * valid for the object's life.
 */
#include "engine/services/AudioOutput.h"

#include "engine/scene/Time.h"

namespace tp {

NullAudio::NullAudio(const Time& time) : time_(time) {
    played_.reserve(kCapacity);
}

int NullAudio::AddCue(std::string_view name, std::span<const std::int16_t> samples, int, float,
                      float) {
    cues_.push_back({std::string(name), samples.size()});
    return static_cast<int>(cues_.size()) - 1;
}

void NullAudio::Play(int index) {
    // Muted and unknown plays leave before the capacity check, so they are not counted as dropped.
    if (muted_ || index < 0 || static_cast<std::size_t>(index) >= cues_.size()) return;
    if (played_.size() == kCapacity) {
        ++dropped_;
        return;
    }
    played_.push_back({time_.frameCount, index});
}

std::string_view NullAudio::CueName(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cues_.size()) return {};
    return cues_[static_cast<std::size_t>(index)].name;
}

std::size_t NullAudio::CueLength(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cues_.size()) return 0;
    return cues_[static_cast<std::size_t>(index)].length;
}

}  // namespace tp
