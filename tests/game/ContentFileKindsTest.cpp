#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/BoundedFile.h"
#include "game/GameContent.h"
#include "game/Replay.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// What may stand at a file's place instead of the file: each must be a clear error naming the
// file, never a crash, a hang or a read without end.
struct Attack {
    const char* name;
    std::function<void(const fs::path& at, std::size_t limit)> plant;
    const char* expected;  // in the error
};

void Oversized(const fs::path& at, std::size_t limit) {
    std::ofstream(at) << std::string(limit + 1, ' ');
}

const Attack kAttacks[] = {
    {"a symlink loop",
     [](const fs::path& at, std::size_t) { fs::create_symlink(at.filename(), at); },
     "is a loop of symbolic links"},
    {"a directory", [](const fs::path& at, std::size_t) { fs::create_directory(at); },
     "is a directory, not a file"},
    {"a FIFO", [](const fs::path& at, std::size_t) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     "is a named pipe (FIFO), not a regular file"},
    {"/dev/zero", [](const fs::path& at, std::size_t) { fs::create_symlink("/dev/zero", at); },
     "is a device, not a regular file"},
    {"a file over the limit", Oversized, "is larger than the limit of"},
    {"a link to nothing", [](const fs::path& at, std::size_t) { fs::create_symlink("gone", at); },
     "does not exist"},
};

struct ContentKind {
    const char* file;  // inside the content folder
    std::size_t limit;
    const char* errorFile;  // the file the error names, in the folder of the content
};

// A level is checked where game.json names it, before it is read.
const ContentKind kKinds[] = {
    {"game.json", kContentFileLimit.bytes, "content/game.json"},
    {"hud.json", kContentFileLimit.bytes, "content/hud.json"},
    {"sound.json", kContentFileLimit.bytes, "content/sound.json"},
    {"fonts/DejaVuSans.ttf", kFontFileLimit.bytes, "content/fonts/DejaVuSans.ttf"},
};

TEST(ContentFileKinds, EveryContentFileInPlaceOfItsFileIsAClearError) {
    for (const ContentKind& kind : kKinds) {
        for (const Attack& attack : kAttacks) {
            SCOPED_TRACE(std::string(kind.file) + " as " + attack.name);
            test::TempFolder folder;
            const fs::path dir = folder / "content";
            fs::copy(TP_FIXTURES_DIR, dir, fs::copy_options::recursive);
            fs::remove(dir / kind.file);
            attack.plant(dir / kind.file, kind.limit);
            ContentErrors errors;
            EXPECT_NO_THROW(LoadContent(dir.string(), errors));
            bool named = false;
            // Named as the folder was given, then the file in it.
            const std::string errorFile = (folder / kind.errorFile).string();
            // A font's error stands where hud.json names it, and names the font.
            for (const ContentError& e : errors.all())
                named = named ||
                        ((e.file == errorFile || e.message.find(errorFile) != std::string::npos) &&
                         e.message.find(attack.expected) != std::string::npos);
            EXPECT_TRUE(named) << errors.ToString();
        }
    }
}

TEST(ContentFileKinds, ALevelFileInPlaceOfItsFileIsAnErrorWhereGameJsonNamesIt) {
    // A missing target and a loop keep their own wording; the rest say what stands there.
    const std::pair<int, const char*> kExpected[] = {
        {0, "Too many levels of symbolic links"},
        {1, "is a directory, not a level file"},
        {2, "is a named pipe (FIFO), not a regular file"},
        {3, "is a device, not a regular file"},
        {4, "is larger than the limit of 4 MiB for content files"},
        {5, "no level file"},
    };
    for (const auto& [index, expected] : kExpected) {
        const Attack& attack = kAttacks[index];
        SCOPED_TRACE(attack.name);
        test::TempFolder folder;
        const fs::path dir = folder / "content";
        fs::copy(TP_FIXTURES_DIR, dir, fs::copy_options::recursive);
        fs::remove(dir / "levels/line.json");
        attack.plant(dir / "levels/line.json", kContentFileLimit.bytes);
        ContentErrors errors;
        EXPECT_NO_THROW(LoadContent(dir.string(), errors));
        EXPECT_NE(errors.ToString().find(expected), std::string::npos) << errors.ToString();
        EXPECT_NE(errors.ToString().find("levels/line.json"), std::string::npos)
            << errors.ToString();
    }
}

TEST(ContentFileKinds, AReplayInPlaceOfItsFileIsAClearError) {
    for (const Attack& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        test::TempFolder folder;
        const fs::path file = folder / "match.replay.json";
        attack.plant(file, kReplayFileLimit.bytes);
        Replay replay;
        const std::string error = ReadReplayFile(file.string(), replay);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(attack.expected), std::string::npos) << error;
    }
}

TEST(ContentFileKinds, APreferenceFileInPlaceOfItsFileIsAWarningAndDefaults) {
    for (const Attack& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        test::TempFolder folder;
        const fs::path file = folder / "prefs.json";
        attack.plant(file, kPreferenceFileLimit.bytes);
        std::vector<std::string> warnings;
        FilePreferenceStore store(file, [&](std::string_view w) { warnings.emplace_back(w); });
        EXPECT_EQ(store.GetInt("level", 7), 7);
        // A link to nothing is a file not yet written.
        if (std::string(attack.name) == "a link to nothing") continue;
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    }
}

}  // namespace
}  // namespace tp
