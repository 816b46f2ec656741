#include "engine/content/ShownName.h"

#include <gtest/gtest.h>

#include <string>

namespace tp {
namespace {

// A file is named as the user gave its folder: absolute stays absolute, relative stays
// relative, nothing is tidied away, and one separator joins the two however the folder ends.
TEST(ShownName, AContentFileKeepsTheFolderAsGiven) {
    const struct {
        const char* dir;
        const char* relative;
        const char* shown;
    } cases[] = {
        {"/nonexistent", "game.json", "/nonexistent/game.json"},
        {"/srv/game/content/", "levels/loop.json", "/srv/game/content/levels/loop.json"},
        {"content", "hud.json", "content/hud.json"},
        {"content//", "hud.json", "content/hud.json"},
        {"./a/../content", "sound.json", "./a/../content/sound.json"},
        {"../content", "fonts/DejaVuSans.ttf", "../content/fonts/DejaVuSans.ttf"},
        {".", "records.json", "./records.json"},
        {"/", "game.json", "/game.json"},
        {"", "game.json", "game.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownContentFile(c.dir, c.relative), c.shown) << c.dir << " + " << c.relative;
}

TEST(ShownName, AnyOtherFileIsNamedExactlyAsGiven) {
    for (const char* path : {"/srv/x/level.json", "./a/../b.json", "levels//x.json", "x"})
        EXPECT_EQ(ShownFile(path), path);
}

// A long value keeps its first 64 bytes, never half a UTF-8 character, and says how long it was.
TEST(ShownName, ALongValueIsCutWithItsSize) {
    EXPECT_EQ(ShownValue("stem"), "stem");
    EXPECT_EQ(ShownValue(std::string(64, 'x')), std::string(64, 'x'));
    EXPECT_EQ(ShownValue(std::string(100000, 'x')), std::string(64, 'x') + "… (100000 bytes)");
    // "é" is two bytes: one at byte 63 would be cut in half at 64.
    const std::string accented = std::string(63, 'x') + "é" + std::string(10, 'y');
    EXPECT_EQ(ShownValue(accented), std::string(63, 'x') + "… (75 bytes)");
}

}  // namespace
}  // namespace tp
