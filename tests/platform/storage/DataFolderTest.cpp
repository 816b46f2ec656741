/*
 * Checks how the data folder is protected, and that the preference store, the analytics client and
 * the log file obey the same rule about links. Each of the three is wrapped in a function that
 * writes once to a given path and returns the warnings it gave, so the link tests can run one
 * scenario over the whole table. The remaining tests call MakePrivateFolder and DataFolderWarnings
 * directly and look at permission bits.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics/FileAnalyticsClient.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/LogFile.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a test that expects content also fails
// when the file is missing.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each writer of the data folder, given its file: writes once and returns its warnings.
struct Writer {
    const char* name;
    const char* fileName;
    std::function<std::vector<std::string>(const fs::path&)> write;
};

// The list is declared before the store, so the reference held by the sink stays valid until the
// store is destroyed.
std::vector<std::string> SavePreferences(const fs::path& file) {
    std::vector<std::string> warnings;
    FilePreferenceStore store(file, [&](std::string_view w) { warnings.emplace_back(w); });
    store.SetInt("level", 1);
    return warnings;
}

std::vector<std::string> SendEvent(const fs::path& file) {
    std::vector<std::string> warnings;
    FileAnalyticsClient client(file, [&](std::string_view w) { warnings.emplace_back(w); });
    client.ReportEvent("level_start", {{"level", 0}});
    // The event is only buffered by the report; this call is what makes the client write.
    client.SendBufferedEvents();
    return warnings;
}

std::vector<std::string> LogLine(const fs::path& file) {
    std::vector<std::string> warnings;
    LogFile log(file);
    log.SetErrorSink(
        [](std::string_view message, void* context) {
            // The lambda captures nothing. The list arrives through the context pointer given as
            // the second argument, so the cast must match the type passed there.
            static_cast<std::vector<std::string>*>(context)->emplace_back(message);
        },
        &warnings);
    log.WriteLine("a line of the log");
    return warnings;
}

const Writer kWriters[] = {
    {"preferences", "prefs.json", SavePreferences},
    {"events", "events.jsonl", SendEvent},
    {"log", "play.log", LogLine},
};

// A link planted in the data folder never makes the game write over another of the user's
// files, whatever that file holds.
TEST(DataFolder, NoWriterWritesThroughALinkOutOfTheFolder) {
    for (const Writer& writer : kWriters) {
        // Three kinds of target: text that is not preferences, a valid preferences file, and an
        // empty file. The preference store would write to the last two at an ordinary path, so
        // there the link alone is the reason to refuse.
        for (const std::string& content :
             {std::string("someone's notes\n"), std::string("{\"level\": 3}\n"), std::string()}) {
            SCOPED_TRACE(std::string(writer.name) + " over \"" + content + "\"");
            const test::TempFolder folder;
            fs::create_directory(folder / "data");
            const fs::path outside = folder / "notes.txt";
            std::ofstream(outside, std::ios::binary) << content;
            fs::create_symlink(outside, folder / "data" / writer.fileName);
            const std::vector<std::string> warnings =
                writer.write(folder / "data" / writer.fileName);
            EXPECT_EQ(ReadAll(outside), content);
            // Reading a file that is not preferences costs a warning of its own.
            ASSERT_FALSE(warnings.empty());
            // The last warning is examined because the refusal comes with the write, after
            // anything reported while loading.
            EXPECT_NE(warnings.back().find("outside the folder"), std::string::npos)
                << warnings.back();
        }
    }
}

// A data folder kept elsewhere (with the user's dotfiles) through a link keeps working, and so
// do links that stay inside it.
TEST(DataFolder, ALinkedDataFolderAndLinksInsideItKeepWorking) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const test::TempFolder folder;
        // The inner folder is made beforehand, as the second half of the test links into it.
        fs::create_directories(folder / "dotfiles" / "trackpaint" / "kept");
        fs::create_symlink(folder / "dotfiles" / "trackpaint", folder / "data");
        const fs::path direct = folder / "data" / writer.fileName;
        EXPECT_TRUE(writer.write(direct).empty());
        // Read through the real path, which proves that the write went through the folder link and
        // did not replace it.
        EXPECT_FALSE(ReadAll(folder / "dotfiles" / "trackpaint" / writer.fileName).empty());

        fs::remove(direct);
        // The link is relative, so it resolves against the folder holding it, to
        // dotfiles/trackpaint/kept. Its target does not exist yet: the writer has to create the
        // file through the link.
        fs::create_symlink(fs::path("kept") / writer.fileName, direct);
        EXPECT_TRUE(writer.write(direct).empty());
        EXPECT_FALSE(
            ReadAll(folder / "dotfiles" / "trackpaint" / "kept" / writer.fileName).empty());
    }
}

TEST(DataFolder, IsMadeOpenToItsOwnerOnly) {
    const test::TempFolder folder;
    // Neither level exists, so one call has to make both, and the parent must come out just as
    // private.
    const fs::path data = folder / "share" / "trackpaint";
    EXPECT_EQ(MakePrivateFolder(data), "");
    // Masking with perms::all keeps the nine read, write and execute bits and ignores set-id and
    // sticky bits.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(data.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(MakePrivateFolder(data), "") << "an existing folder is fine";
    std::ofstream(folder / "file") << "x";
    // A regular file in the way is reported as a non-empty text.
    EXPECT_NE(MakePrivateFolder(folder / "file"), "");
}

TEST(DataFolder, WarnsOfWhatOtherUsersCouldChange) {
    const test::TempFolder folder;
    const fs::path data = folder / "trackpaint";
    ASSERT_EQ(MakePrivateFolder(data), "");
    std::ofstream(data / "prefs.json") << "{}";
    ::chmod((data / "prefs.json").c_str(), 0600);
    // play.log does not exist, and a missing file is no reason for a warning.
    EXPECT_TRUE(DataFolderWarnings(data, {"prefs.json", "play.log"}).empty());

    ::chmod(data.c_str(), 0777);
    ::chmod((data / "prefs.json").c_str(), 0660);
    const std::vector<std::string> warnings = DataFolderWarnings(data, {"prefs.json", "play.log"});
    // Mode 0777 lets both the group and everyone write, yet the folder gets a single warning that
    // names the wider case. Mode 0660 gives the group-writable one. The size is asserted first
    // because the elements are indexed below.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], data.string() + " can be changed by other users (world-writable)");
    EXPECT_EQ(warnings[1],
              (data / "prefs.json").string() + " can be changed by other users (group-writable)");
}

}  // namespace
}  // namespace tp
