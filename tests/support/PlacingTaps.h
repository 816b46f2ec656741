#pragma once

#include <string>
#include <vector>

#include "game/LevelRecords.h"
#include "game/MatchRunner.h"
#include "track/LevelFile.h"

namespace tp::test {

// A record's best placement as taps by track, `step` frames apart after `frame` (left at the
// last tap's frame).
inline void AppendBestTaps(const LevelRecord& record, int& frame, int step,
                           std::vector<TapSpec>& taps) {
    for (const RecordTap& t : record.best)
        taps.push_back({true, t.track + ":" + std::to_string(t.distance) + "@" +
                                  std::to_string(frame += step)});
}

// Taps that place every player point of a level: its record's best placement first (when
// `records` holds one), then its tutorial spots, then spots spread over its tracks (some may be
// refused; later ones make up for them).
inline std::vector<TapSpec> PlacingTaps(const LevelFile& level,
                                        const LevelRecords* records = nullptr) {
    std::vector<TapSpec> taps;
    int frame = 10;
    if (const LevelRecord* record = records ? records->Find(LevelId(level.file)) : nullptr)
        AppendBestTaps(*record, frame, 5, taps);
    if (level.tutorialPoints)
        for (const auto& t : *level.tutorialPoints)
            if (t.place.track)
                taps.push_back({true, level.tracks[static_cast<std::size_t>(*t.place.track)].id +
                                          ":" + std::to_string(t.place.distance) + "@" +
                                          std::to_string(frame += 5)});
    for (int attempt = 0; attempt < 12; ++attempt) {
        const auto& track = level.tracks[static_cast<std::size_t>(attempt) % level.tracks.size()];
        taps.push_back({true, track.id + ":" +
                                  std::to_string(0.6f + 0.9f * static_cast<float>(attempt / 2)) +
                                  "@" + std::to_string(frame += 5)});
    }
    return taps;
}

}  // namespace tp::test
