/*
 * Copies the fixture fonts and hud.json into a temporary folder, swaps one string in the JSON if
 * asked, loads the result and runs the glyph check on it. The loader and the check share one
 * ContentErrors, and loading has to leave it empty before the check runs. Each test then reads the
 * warnings: none for the unedited fixture, one for a character the font cannot draw.
 */
#include "hud/HudGlyphCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture HUD with `from` replaced by `to` in its hud.json, in a folder of its own.
ContentErrors CheckEdited(const test::TempFolder& folder, const std::string& from,
                          const std::string& to) {
    fs::copy(TP_FIXTURES_DIR "/fonts", folder / "fonts");
    std::string text = Read(TP_FIXTURES_DIR "/hud.json");
    if (!from.empty()) {
        // Only the first match is replaced. If `from` is absent the test fails here, but the
        // unedited text is still written.
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    // The temporary stream closes when this statement ends, so the file is complete before
    // LoadHudContent opens it.
    std::ofstream(folder / "hud.json", std::ios::binary) << text;
    ContentErrors errors;
    const HudContent hud = LoadHudContent(folder.path().string(), errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    CheckHudGlyphs(folder.path().string(), hud, errors);
    return errors;
}

TEST(HudGlyphCheck, TheShippedFontsCoverEveryAuthoredText) {
    test::TempFolder folder;
    const ContentErrors errors = CheckEdited(folder, "", "");
    EXPECT_TRUE(errors.warnings().empty()) << errors.Report();
}

TEST(HudGlyphCheck, AGlyphTheFontLacksIsAWarningWithItsPlace) {
    test::TempFolder folder;
    // U+10FFFD, a private-use character no font of ours draws, in the win panel's title.
    const ContentErrors errors =
        CheckEdited(folder, "\"Level complete!\"", "\"Level \xF4\x8F\xBF\xBD complete!\"");
    // empty() stays true while a warning is held, so a missing glyph does not count as an error.
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(errors.warnings().size(), 1u) << errors.Report();
    const ContentError& w = errors.warnings()[0];
    EXPECT_EQ(w.kind, ContentErrorKind::UnknownReference);
    EXPECT_NE(w.path.find("/text"), std::string::npos) << w.path;
    EXPECT_NE(w.message.find("U+10FFFD"), std::string::npos) << w.message;
    EXPECT_NE(w.message.find("bold"), std::string::npos) << w.message;
}

}  // namespace
}  // namespace tp
