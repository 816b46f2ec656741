/*
 * Turns sound.json into the cues and vibration patterns a match plays. LoadSoundContent finds and
 * reads the file and passes the JSON to ParseSoundContent, which reads each known cue with ReadCue
 * and then synthesises the samples of them all. Problems go into the caller's ContentErrors while
 * reading carries on where it can, so one run can report several. The returned content may
 * therefore be partial, and the error list is what tells a full result from a broken one.
 */
#include "game/SoundContent.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "game/FeedbackEvent.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// Joins the cue names for the unknown-cue message. Null entries are skipped here and in the loops
// of ParseSoundContent, so a slot without a name is neither shown nor asked for.
std::string CueList() {
    std::string list;
    for (const char* n : kFeedbackCueNames)
        if (n) list += (list.empty() ? "" : ", ") + std::string(n);
    return list;
}

// Far beyond any cue a game plays; each bounds the synthesis at start-up.
constexpr std::size_t kMaxCueNotes = 32;
constexpr float kMaxCueSeconds = 4.0f;  // notes times noteSeconds
constexpr std::size_t kMaxVibrationSteps = 32;

// An absent key gives an empty pattern without an error. A bad step is left out, not clamped:
// [200, 0, 100] reports the 0 and returns [200, 100].
std::vector<int> ReadVibration(const JsonNode& parent, std::string_view key) {
    std::vector<int> out;
    if (!parent.Has(key)) return out;
    for (const JsonNode& e : parent.Array(key, {.maxSize = kMaxVibrationSteps})) {
        const auto ms = e.AsInt();
        if (!ms) continue;
        if (*ms < 1 || *ms > 2000) {
            e.Error(ContentErrorKind::OutOfRange, "vibration steps are 1..2000 milliseconds");
            continue;
        }
        out.push_back(*ms);
    }
    return out;
}

// Fills `cue` from one JSON object. The values already in `cue` serve as the fallbacks, so the
// defaults live in SoundCueContent and ToneDesc alone. A failed check adds its error and the
// reading goes on.
void ReadCue(const JsonNode& n, SoundCueContent& cue) {
    n.KnownMembers(
        {"volume", "pitch", "wave", "notes", "noteSeconds", "slide", "attack", "release"});
    cue.volume = n.Float("volume", {.min = 0.0f, .max = 1.0f, .fallback = cue.volume});
    cue.pitch = n.Float("pitch", {.min = 0.25f, .max = 4.0f, .fallback = cue.pitch});
    // An absent wave becomes "sine" and passes through the same table as a written name.
    const std::string wave = n.String("wave", {.required = false, .fallback = "sine"});
    static constexpr std::pair<const char*, Waveform> kWaves[] = {{"sine", Waveform::Sine},
                                                                  {"triangle", Waveform::Triangle},
                                                                  {"square", Waveform::Square},
                                                                  {"saw", Waveform::Saw},
                                                                  {"noise", Waveform::Noise}};
    const auto w = std::find_if(std::begin(kWaves), std::end(kWaves),
                                [&](auto& p) { return wave == p.first; });
    if (w == std::end(kWaves))
        n.ErrorAt("wave", ContentErrorKind::OutOfRange,
                  "unknown wave \"" + ShownValue(wave) +
                      "\" (waves: sine, triangle, square, saw, noise)");
    else
        cue.tone.wave = w->second;
    // Accepted notes keep the order of the array; one out of range is reported at its own element
    // and left out.
    for (const JsonNode& e : n.Array("notes", {.maxSize = kMaxCueNotes})) {
        const auto hz = e.AsFloat();
        if (!hz) continue;
        if (*hz < 20.0f || *hz > 20000.0f) {
            e.Error(ContentErrorKind::OutOfRange, "notes are frequencies of 20..20000 Hz");
            continue;
        }
        cue.tone.notes.push_back(*hz);
    }
    // Looks at the raw array, so a list whose notes were all rejected above does not get this
    // second error. Has and IsArray come first because Member is dereferenced and only an array
    // should be called empty.
    if (n.Has("notes") && n.Member("notes")->IsArray() && n.Member("notes")->json().empty())
        n.ErrorAt("notes", ContentErrorKind::OutOfRange, "a cue needs at least one note");
    cue.tone.noteSeconds =
        n.Float("noteSeconds", {.min = 0.005f, .max = 2.0f, .fallback = cue.tone.noteSeconds});
    cue.tone.slide = n.Float(
        "slide", {.required = false, .min = 0.25f, .max = 4.0f, .fallback = cue.tone.slide});
    cue.tone.attack = n.Float(
        "attack", {.required = false, .min = 0.0f, .max = 1.0f, .fallback = cue.tone.attack});
    cue.tone.release = n.Float(
        "release", {.required = false, .min = 0.0f, .max = 2.0f, .fallback = cue.tone.release});
    // The single limits alone would allow 32 notes of 2 seconds, 64 seconds in all, so the product
    // has its own bound. 32 notes of 0.125 s make exactly 4 s and pass; 32 of 0.2 s make 6.4 s and
    // fail.
    if (static_cast<float>(cue.tone.notes.size()) * cue.tone.noteSeconds > kMaxCueSeconds)
        n.ErrorAt("noteSeconds", ContentErrorKind::OutOfRange,
                  "a cue lasts at most 4 seconds (its notes times noteSeconds)");
    // Compared with the length of one note, not of the whole cue: attack 0.02 and release 0.08 fit
    // a note of 0.12 s but not one of 0.08 s.
    if (cue.tone.attack + cue.tone.release > cue.tone.noteSeconds)
        n.ErrorAt("release", ContentErrorKind::Inconsistent,
                  "attack and release together must fit in noteSeconds");
}

}  // namespace

SoundContent ParseSoundContent(const nlohmann::json& json, const std::string& shownName,
                               ContentErrors& errors) {
    SoundContent s;
    s.file = shownName;
    JsonNode root(json, shownName, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "sound.json holds one JSON object");
        return s;
    }
    // "comment" is accepted so that the file can carry a note; its value is not read here.
    root.KnownMembers({"comment", "sampleRate", "cues", "vibration"});
    // Must be read before the cues are synthesised below, since their samples are made at this
    // rate.
    s.sampleRate = root.Int(
        "sampleRate", {.required = false, .min = 8000, .max = 96000, .fallback = s.sampleRate});
    if (auto cues = root.Object("cues")) {
        // Cues are stored in the order Members gives them, which need not be that of
        // kFeedbackCueNames, so find a cue by its name and not by its index.
        for (auto& [key, node] : cues->Members()) {
            const std::string& name = key;  // a plain name: lambdas cannot capture bindings here
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined.
            const bool known = std::any_of(kFeedbackCueNames.begin(), kFeedbackCueNames.end(),
                                           [&](const char* k) { return k && name == k; });
            if (!known) {
                node.Error(ContentErrorKind::UnknownReference,
                           "unknown cue \"" + ShownValue(name) + "\" (cues: " + CueList() + ")");
                continue;
            }
            if (!node.IsObject()) {
                node.Error(ContentErrorKind::WrongType,
                           "a cue is an object with volume, pitch and notes");
                continue;
            }
            SoundCueContent cue;
            cue.name = name;
            ReadCue(node, cue);
            s.cues.push_back(std::move(cue));
        }
        // Made once here, so every match played with this content shares them.
        for (SoundCueContent& cue : s.cues) cue.samples = Synthesize(cue.tone, s.sampleRate);
        // Asks the JSON and not s.cues, so a cue that is present but malformed is reported for its
        // own error and not as missing too.
        for (const char* k : kFeedbackCueNames)
            if (k && !cues->Has(k))
                cues->Error(ContentErrorKind::Missing,
                            std::string("the cue \"") + k + "\" is missing");
    }
    if (auto v = root.Object("vibration", {.required = false})) {
        v->KnownMembers({"refused", "win"});
        s.refusedVibration = ReadVibration(*v, "refused");
        s.winVibration = ReadVibration(*v, "win");
    }
    return s;
}

SoundContent LoadSoundContent(const std::string& dir, ContentErrors& errors) {
    const fs::path disk = fs::path(dir) / "sound.json";
    // The file is optional; a link to nothing, a loop or a folder there is an error.
    std::error_code ec;
    // symlink_status does not follow links, so a link to nothing counts as present and goes on to
    // ReadJsonFile. With `ec` a failed query does not throw, and any result but not_found goes on
    // as well.
    if (fs::symlink_status(disk, ec).type() == fs::file_type::not_found) return SoundContent{};
    const std::string shown = ShownContentFile(dir, "sound.json");
    auto json = ReadJsonFile(disk.string(), shown, errors);
    if (!json) return SoundContent{};
    return ParseSoundContent(*json, shown, errors);
}

}  // namespace tp
