/*
 * Holds the sound content parser to the shipped sound.json and to damaged copies of it. The intact
 * file has to parse without errors, provide the cues listed in kFeedbackCueNames and come back
 * with its notes already synthesised to samples. Each damaged copy then has to yield an error of
 * the expected kind at the expected JSON path. A content folder that has no sound file is accepted
 * and simply gives no cues.
 */
#include "game/SoundContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/content/JsonNode.h"
#include "game/FeedbackEvent.h"

namespace tp {
namespace {

using json = nlohmann::json;

// Reads the file anew on each call, so a caller may change the result freely. If it can't be read,
// the failure is recorded and an empty object is returned, which lets the calling test run on to
// its own checks.
json Shipped() {
    ContentErrors errors;
    auto j = ReadJsonFile(std::string(TP_SOURCE_CONTENT_DIR) + "/sound.json", "content/sound.json",
                          errors);
    EXPECT_TRUE(j.has_value()) << errors.ToString();
    return j.value_or(json::object());
}

TEST(SoundContent, TheShippedFileHasEveryCue) {
    ContentErrors errors;
    const SoundContent s = ParseSoundContent(Shipped(), "content/sound.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    for (const char* name : kFeedbackCueNames) {
        // A null entry names no cue, and it has to be skipped before its pointer is compared with
        // c.name.
        if (!name) continue;
        const bool found = std::any_of(s.cues.begin(), s.cues.end(),
                                       [&](const SoundCueContent& c) { return c.name == name; });
        EXPECT_TRUE(found) << name;
    }
    // Each cue is made at load: its notes one after the other.
    for (const SoundCueContent& c : s.cues) {
        // The length is rounded for one note and then multiplied, which is not the same as
        // rounding the whole cue. At 22050 samples a second, a note of 0.0101 s is 222.7 samples
        // and counts as 223, so three notes give 669; rounding their total of 668.1 would give
        // 668.
        const auto perNote = static_cast<std::size_t>(
            std::lround(c.tone.noteSeconds * static_cast<float>(s.sampleRate)));
        EXPECT_EQ(c.samples.size(), perNote * c.tone.notes.size()) << c.name;
    }
    EXPECT_FALSE(s.refusedVibration.empty());
    EXPECT_FALSE(s.winVibration.empty());
}

TEST(SoundContent, ABrokenCopyIsReportedWithFileAndPath) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        ContentErrorKind kind;
        // Must match one reported error exactly, and must also be the beginning of the path of any
        // other error reported for the case.
        std::string path;
    };
    const Case cases[] = {
        {"loud", [](json& j) { j["cues"]["placed"]["volume"] = 1.5; }, ContentErrorKind::OutOfRange,
         "/cues/placed/volume"},
        {"no pitch", [](json& j) { j["cues"]["win"].erase("pitch"); }, ContentErrorKind::Missing,
         "/cues/win/pitch"},
        {"pitch as text", [](json& j) { j["cues"]["lose"]["pitch"] = "high"; },
         ContentErrorKind::WrongType, "/cues/lose/pitch"},
        {"missing cue", [](json& j) { j["cues"].erase("junction"); }, ContentErrorKind::Missing,
         "/cues"},
        {"unknown cue", [](json& j) { j["cues"]["boing"] = j["cues"]["placed"]; },
         ContentErrorKind::UnknownReference, "/cues/boing"},
        {"unknown wave", [](json& j) { j["cues"]["launch"]["wave"] = "organ"; },
         ContentErrorKind::OutOfRange, "/cues/launch/wave"},
        {"inaudible note", [](json& j) { j["cues"]["refused"]["notes"][0] = 5; },
         ContentErrorKind::OutOfRange, "/cues/refused/notes/0"},
        {"no notes", [](json& j) { j["cues"]["matchEnd"]["notes"] = json::array(); },
         ContentErrorKind::OutOfRange, "/cues/matchEnd/notes"},
        {"fades longer than the note",
         [](json& j) {
             // Both fades are set because the error concerns them together: they add up to 0.1 s.
             // It is reported at the release, not at the attack.
             j["cues"]["placed"]["attack"] = 0.05;
             j["cues"]["placed"]["release"] = 0.05;
         },
         ContentErrorKind::Inconsistent, "/cues/placed/release"},
        {"typo", [](json& j) { j["cues"]["placed"]["volme"] = 0.5; },
         ContentErrorKind::UnknownMember, "/cues/placed/volme"},
        {"endless vibration", [](json& j) { j["vibration"]["win"][0] = 10000; },
         ContentErrorKind::OutOfRange, "/vibration/win/0"},
        {"odd sample rate", [](json& j) { j["sampleRate"] = 100; }, ContentErrorKind::OutOfRange,
         "/sampleRate"},
        // A cue of 100,000 notes took start-up 10 s and 571 MB to synthesise.
        {"a hundred thousand notes",
         [](json& j) { j["cues"]["placed"]["notes"] = std::vector<double>(100000, 440.0); },
         ContentErrorKind::OutOfRange, "/cues/placed/notes"},
        {"33 notes", [](json& j) { j["cues"]["placed"]["notes"] = std::vector<double>(33, 440.0); },
         ContentErrorKind::OutOfRange, "/cues/placed/notes"},
        {"a cue of 6.4 s",
         [](json& j) {
             // 32 notes of 0.2 s make 6.4 s. The count itself must be accepted here, because an
             // error at /cues/placed/notes would fail the path check below; the case above with 33
             // notes covers the count.
             j["cues"]["placed"]["notes"] = std::vector<double>(32, 440.0);
             j["cues"]["placed"]["noteSeconds"] = 0.2;
         },
         ContentErrorKind::OutOfRange, "/cues/placed/noteSeconds"},
        {"a long vibration", [](json& j) { j["vibration"]["win"] = std::vector<int>(33, 50); },
         ContentErrorKind::OutOfRange, "/vibration/win"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the damage of one case out of the next.
        json j = Shipped();
        c.breakIt(j);
        ContentErrors errors;
        ParseSoundContent(j, "content/sound.json", errors);
        EXPECT_TRUE(errors.Has(c.kind, c.path)) << c.name << ":\n" << errors.ToString();
        for (const ContentError& e : errors.all()) {
            EXPECT_EQ(e.file, "content/sound.json") << c.name;
            // rfind with position 0 matches only at the start of the string, so this means "begins
            // with c.path". Errors further down the same branch are allowed: for "/cues" that
            // includes "/cues/junction".
            EXPECT_EQ(e.path.rfind(c.path, 0), 0u)
                << c.name << ": unrelated error " << e.ToString();
        }
    }
}

TEST(SoundContent, AFolderWithoutTheFileIsSilentNotAnError) {
    ContentErrors errors;
    const SoundContent s = LoadSoundContent(::testing::TempDir() + "/no-such-content-dir", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(s.cues.empty());
    EXPECT_TRUE(s.file.empty());
}

}  // namespace
}  // namespace tp
