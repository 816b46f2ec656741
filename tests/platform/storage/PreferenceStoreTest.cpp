/*
 * Checks the stores of integer preferences, above all the one kept in a JSON file. A parameterised
 * contract runs over the memory store and the file store alike; the fixture tests then cover what
 * only the file store does: loading, refusing broken or foreign files, following links, and
 * replacing the file through a temporary one. They usually let one instance save and a second one
 * on the same path read back, so values are proved to come from disk, and they count the warnings
 * collected by a sink. The last tests cover the default folder and the parsing of stored text.
 */
#include "engine/services/PreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/FilePreferenceStore.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

using TempDirectory = test::TempFolder;

// Binary mode keeps the bytes exact, since several tests compare a file with what it held before.
// A missing file reads as an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Sorted because a directory is listed in no fixed order. Links appear under their own names, and
// a forgotten temporary file shows up as an extra entry.
std::vector<std::string> FileNames(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Warnings {
    std::vector<std::string> messages;
    // The sink keeps a pointer to this object, so the object must stay where it is and outlive the
    // store that reports to it.
    FilePreferenceStore::WarningSink Sink() {
        return [this](std::string_view message) { messages.emplace_back(message); };
    }
};

// --- What every store does -------------------------------------------------------------

struct StoreFactory {
    const char* name;
    // Given a folder rather than a file: the memory store ignores it and the file store chooses
    // its file name within it.
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& directory)> make;
};

class PreferenceStoreContract : public ::testing::TestWithParam<StoreFactory> {
protected:
    // Made anew for each test and parameter, so a store starts out empty.
    TempDirectory directory_;
};

TEST_P(PreferenceStoreContract, StoresIntegersByKey) {
    const auto store = GetParam().make(directory_.path());
    EXPECT_FALSE(store->HasKey("level"));
    // The fallback 17 differs from the values stored below, so a result shows whether it came from
    // the store.
    EXPECT_EQ(store->GetInt("level", 17), 17);

    store->SetInt("level", 3);
    store->SetInt("other", INT_MIN);
    // The empty string is an ordinary key, distinct from the others.
    store->SetInt("", INT_MAX);
    EXPECT_TRUE(store->HasKey("level"));
    EXPECT_EQ(store->GetInt("level", 17), 3);
    EXPECT_EQ(store->GetInt("other", 0), INT_MIN);
    EXPECT_EQ(store->GetInt("", 0), INT_MAX);

    store->SetInt("level", -4);
    EXPECT_EQ(store->GetInt("level", 17), -4);
    // Keys are compared whole, and a view need not end in a terminator.
    const std::string_view longer = "levelX";
    // The view covers "level" but the next character in memory is X. A lookup that treated it as a
    // C string would search for "levelX" and return 0.
    EXPECT_EQ(store->GetInt(longer.substr(0, 5), 0), -4);
    EXPECT_FALSE(store->HasKey(longer));
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(store->HasKey("leve"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreContract,
    ::testing::Values(StoreFactory{"Memory",
                                   [](const fs::path&) -> std::unique_ptr<PreferenceStore> {
                                       // The folder is not used, as nothing is written to disk.
                                       return std::make_unique<MemoryPreferenceStore>();
                                   }},
                      StoreFactory{
                          "File",
                          [](const fs::path& directory) -> std::unique_ptr<PreferenceStore> {
                              // None of the contract's steps may cause a warning, so the sink
                              // turns one into a test failure.
                              return std::make_unique<FilePreferenceStore>(
                                  directory / FilePreferenceStore::kFileName,
                                  [](std::string_view message) { ADD_FAILURE() << message; });
                          }}),
    [](const ::testing::TestParamInfo<StoreFactory>& param) { return param.param.name; });

// --- The file store ----------------------------------------------------------------------

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    // Only names the path; a test that wants the file to exist writes it first.
    [[nodiscard]] fs::path File() const { return directory_.path() / "prefs.json"; }

    TempDirectory directory_;
    // Shared by the stores a test makes with it, so the expected counts add up over all of them.
    Warnings warnings_;
};

TEST_F(FilePreferenceStoreTest, ValuesSurviveIntoANewInstance) {
    // Two levels of folders are missing, so the save has to create both.
    const fs::path file = directory_.path() / "nested" / "deeper" / "prefs.json";
    {
        FilePreferenceStore first(file, warnings_.Sink());
        first.SetInt("level", 7);
        first.SetInt("low", INT_MIN);
        first.SetInt("high", INT_MAX);
        // Overwrites the 7, so the second instance also proves that the last value wins.
        first.SetInt("level", 8);
    }
    FilePreferenceStore second(file, warnings_.Sink());
    EXPECT_EQ(second.GetInt("level", -1), 8);
    EXPECT_EQ(second.GetInt("low", 0), INT_MIN);
    EXPECT_EQ(second.GetInt("high", 0), INT_MAX);
    EXPECT_FALSE(second.HasKey("absent"));
    // The first save made the folders, open to their owner only, and said so once.
    ASSERT_THAT(warnings_.messages, SizeIs(1));
    EXPECT_THAT(warnings_.messages[0], HasSubstr("made the folder " + file.parent_path().string()));
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The outer folder was made by the same save and must be as private as the inner one.
    EXPECT_EQ(fs::status(file.parent_path().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_THAT(FileNames(file.parent_path()), ElementsAre("prefs.json"));
}

TEST_F(FilePreferenceStoreTest, FileIsAJsonObjectOfIntegers) {
    FilePreferenceStore store(File(), warnings_.Sink());
    store.SetInt("level", 12);
    store.SetInt("b", -3);
    const auto document = nlohmann::json::parse(ReadBytes(File()));
    // Compared as parsed documents, so the order of the keys and the spacing in the file are left
    // open.
    EXPECT_EQ(document, nlohmann::json({{"level", 12}, {"b", -3}}));
}

TEST_F(FilePreferenceStoreTest, MissingFileGivesEmptyStoreQuietlyAndCreatesNothing) {
    FilePreferenceStore store(File(), warnings_.Sink());
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("level", 4), 4);
    EXPECT_THAT(warnings_.messages, SizeIs(0));
    // Constructing and reading must not create the file; only a save does.
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(FilePreferenceStoreTest, LoadsValidFilesIncludingIntLimits) {
    // Blanks and line breaks around the object and between members are legal JSON. The two limits
    // are the outermost values that still fit an int.
    WriteBytes(File(),
               " {\"level\": 2, \"top\": 2147483647, \"bottom\": -2147483648,\n"
               "  \"zero\": 0} \n");
    FilePreferenceStore store(File(), warnings_.Sink());
    EXPECT_EQ(store.GetInt("level", -1), 2);
    EXPECT_EQ(store.GetInt("top", 0), INT_MAX);
    EXPECT_EQ(store.GetInt("bottom", 0), INT_MIN);
    EXPECT_TRUE(store.HasKey("zero"));
    EXPECT_THAT(warnings_.messages, SizeIs(0));

    // Saving one key keeps the others.
    store.SetInt("level", 3);
    // Read by a new instance, because the first would return its values from memory even if the
    // save had dropped them.
    FilePreferenceStore reread(File(), warnings_.Sink());
    EXPECT_EQ(reread.GetInt("top", 0), INT_MAX);
    EXPECT_EQ(reread.GetInt("level", 0), 3);
}

TEST_F(FilePreferenceStoreTest, EmptyObjectIsAValidEmptyStore) {
    WriteBytes(File(), "{}");
    FilePreferenceStore store(File(), warnings_.Sink());
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_THAT(warnings_.messages, SizeIs(0));
}

// A broken file may be someone else's (a mistyped --prefs): it is never replaced. Saves keep
// the value in memory, each with a warning. An empty file is simply written.
TEST_F(FilePreferenceStoreTest, BrokenFileGivesDefaultsAWarningAndIsNeverReplaced) {
    // Some are cut short, some have text after the object, and some are valid JSON but not an
    // object. The text with a zero byte needs its length of 13 spelled out, as it would otherwise
    // end after 8 bytes. The last one starts with bytes that are not valid UTF-8.
    const std::string cases[] = {
        "{",
        "{\"level\": 3",
        "{\"level\": 3,",
        "{\"level\": 3} trailing",
        "[1, 2]",
        "42",
        "\"level\"",
        "null",
        "garbage",
        std::string("{\"level\"\0: 3}", 13),
        "\xff\xfe{\"level\": 3}",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE("file: " + content);
        WriteBytes(File(), content);
        // A list of its own per case, hiding none of the counts: one warning for loading, a second
        // for the refused save.
        Warnings warnings;
        FilePreferenceStore store(File(), warnings.Sink());
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_FALSE(store.HasKey("ok"));
        EXPECT_EQ(store.GetInt("level", 5), 5);
        ASSERT_THAT(warnings.messages, SizeIs(1));
        EXPECT_THAT(warnings.messages[0], HasSubstr("prefs.json"));
        EXPECT_EQ(ReadBytes(File()), content) << "the broken file was touched before a write";

        store.SetInt("level", 2);
        // The refused save still changes the value in memory, so the running game goes on with it.
        EXPECT_EQ(store.GetInt("level", 0), 2);
        ASSERT_THAT(warnings.messages, SizeIs(2));
        EXPECT_THAT(warnings.messages[1], HasSubstr("not a preferences file"));
        EXPECT_EQ(ReadBytes(File()), content) << "the broken file was replaced";
    }
}

TEST_F(FilePreferenceStoreTest, AnEmptyFileGivesDefaultsAWarningAndIsWritten) {
    WriteBytes(File(), "");
    Warnings warnings;
    FilePreferenceStore store(File(), warnings.Sink());
    EXPECT_EQ(store.GetInt("level", 5), 5);
    ASSERT_THAT(warnings.messages, SizeIs(1));
    store.SetInt("level", 2);
    // Still the one warning from loading: unlike a broken file, an empty one holds nothing to
    // lose, so the save goes through.
    EXPECT_THAT(warnings.messages, SizeIs(1));
    FilePreferenceStore reread(File(), warnings.Sink());
    EXPECT_EQ(reread.GetInt("level", 0), 2);
    // The file written is valid now, so loading it adds no warning.
    EXPECT_THAT(warnings.messages, SizeIs(1));
}

// A value that is not an integer in int range is left alone; the integers beside it are read.
TEST_F(FilePreferenceStoreTest, AMemberThatIsNotAnIntegerCostsOnlyItself) {
    // "1.0" and "1e2" have whole values but are written as floating-point numbers, so they are
    // refused too. 2147483648 is one above the largest int and -2147483649 one below the smallest.
    // 18446744073709551615 is the largest unsigned 64-bit number and would turn into -1 if it were
    // simply narrowed; the last one does not fit 64 bits at all.
    const std::string values[] = {"1.5",
                                  "1.0",
                                  "1e2",
                                  "\"3\"",
                                  "true",
                                  "null",
                                  "[3]",
                                  "{\"x\": 3}",
                                  "2147483648",
                                  "-2147483649",
                                  "18446744073709551615",
                                  "99999999999999999999999"};
    for (const std::string& value : values) {
        SCOPED_TRACE("level: " + value);
        const std::string content = "{\"ok\": 1, \"level\": " + value + "}";
        WriteBytes(File(), content);
        Warnings warnings;
        FilePreferenceStore store(File(), warnings.Sink());
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_EQ(store.GetInt("level", 5), 5);
        EXPECT_EQ(store.GetInt("ok", 0), 1);
        ASSERT_THAT(warnings.messages, SizeIs(1));
        // The warning has to name the key, so a user can find the member in the file.
        EXPECT_THAT(warnings.messages[0], HasSubstr("\"level\""));
        EXPECT_EQ(ReadBytes(File()), content) << "the file was touched before a write";

        // Setting the key replaces the unusable member, after which the file loads without a
        // further warning.
        store.SetInt("level", 2);
        FilePreferenceStore reread(File(), warnings.Sink());
        EXPECT_EQ(reread.GetInt("level", 0), 2);
        EXPECT_EQ(reread.GetInt("ok", 0), 1);
        EXPECT_THAT(warnings.messages, SizeIs(1));
    }
}

// Another version of the game, or a hand edit, may add keys of its own: they never discard
// "level" and survive every save.
TEST_F(FilePreferenceStoreTest, IntegerKeysLiveSideBySideAndForeignKeysSurviveASave) {
    WriteBytes(
        File(),
        R"({"theme": "dark", "level": 4, "sound": 0, "future": {"a": [1, 2.5]}, "big": 1e300})");
    FilePreferenceStore store(File(), warnings_.Sink());
    EXPECT_EQ(store.GetInt("level", -1), 4);
    EXPECT_EQ(store.GetInt("sound", -1), 0);
    // Three members are not int values, theme, future and big, yet loading gives a single warning.
    EXPECT_THAT(warnings_.messages, SizeIs(1));
    store.SetInt("sound", 1);
    store.SetInt("level", 5);
    // Parsed directly, because the store itself does not offer the foreign members to its callers.
    const auto document = nlohmann::json::parse(ReadBytes(File()));
    EXPECT_EQ(document["theme"], "dark");
    EXPECT_EQ(document["future"], nlohmann::json::parse(R"({"a": [1, 2.5]})"));
    EXPECT_EQ(document["level"], 5);
    EXPECT_EQ(document["sound"], 1);
    FilePreferenceStore reread(File(), warnings_.Sink());
    EXPECT_EQ(reread.GetInt("level", -1), 5);
    EXPECT_EQ(reread.GetInt("sound", -1), 1);
}

// A save goes to the file a link names and leaves the link a link.
TEST_F(FilePreferenceStoreTest, ASymlinkedFileIsFollowedAndKeepsItsLink) {
    fs::create_directories(directory_.path() / "real");
    WriteBytes(directory_.path() / "real" / "saved.json", "{\"level\": 3}");
    // A relative target counts from the folder of the link, not from the working directory of the
    // process.
    fs::create_symlink("real/saved.json", File());  // relative to the link's folder
    // Its target is missing, so the save has to create absent.json instead of putting a file in
    // place of the link.
    fs::create_symlink(directory_.path() / "real" / "absent.json",
                       directory_.path() / "dangling.json");
    {
        FilePreferenceStore store(File(), warnings_.Sink());
        EXPECT_EQ(store.GetInt("level", -1), 3);
        store.SetInt("level", 4);
        FilePreferenceStore dangling(directory_.path() / "dangling.json", warnings_.Sink());
        dangling.SetInt("level", 8);
    }
    // Replacing a file by renaming onto the link's own path would turn the link into a regular
    // file; the rename has to hit the resolved target.
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_TRUE(fs::is_symlink(directory_.path() / "dangling.json"));
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(directory_.path() / "real" / "saved.json"))["level"],
              4);
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(directory_.path() / "real" / "absent.json"))["level"],
              8);
    // The exact list also shows that no temporary file was left beside the targets.
    EXPECT_THAT(FileNames(directory_.path() / "real"), ElementsAre("absent.json", "saved.json"));
    EXPECT_THAT(warnings_.messages, SizeIs(0));
}

TEST_F(FilePreferenceStoreTest, ALinkLoopOrAPipeIsNeitherReadNorReplaced) {
    // Each link names the other, so following them never reaches a file.
    fs::create_symlink("b.json", directory_.path() / "a.json");
    fs::create_symlink("a.json", directory_.path() / "b.json");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a store
    // that simply opened it would hang.
    ASSERT_EQ(::mkfifo((directory_.path() / "pipe.json").c_str(), 0644), 0);
    for (const char* name : {"a.json", "pipe.json"}) {
        SCOPED_TRACE(name);
        Warnings warnings;
        FilePreferenceStore store(directory_.path() / name, warnings.Sink());
        EXPECT_FALSE(store.HasKey("level"));
        store.SetInt("level", 6);
        EXPECT_EQ(store.GetInt("level", 0), 6);
        // One warning comes from loading and one from the save that was refused.
        ASSERT_THAT(warnings.messages, SizeIs(2));
        EXPECT_THAT(warnings.messages[1], HasSubstr("kept in memory"));
    }
    EXPECT_TRUE(fs::is_symlink(directory_.path() / "a.json"));
    EXPECT_TRUE(fs::is_fifo(directory_.path() / "pipe.json"));
    EXPECT_THAT(FileNames(directory_.path()), ElementsAre("a.json", "b.json", "pipe.json"));
}

TEST_F(FilePreferenceStoreTest, TemporaryFilesOfKilledSavesAreRemoved) {
    WriteBytes(File(), "{\"level\": 3}");
    // The number after "tmp-" is a process id. The parent of the test process is alive, so its
    // file must be kept.
    const std::string live =
        "prefs.json.tmp-" + std::to_string(::getppid());  // a save under way elsewhere
    for (const std::string& name :
         {std::string("prefs.json.tmp-999999999"), live, std::string("prefs.json.tmp-x1"),
          std::string("other.json.tmp-999999999")})
        WriteBytes(directory_.path() / name, "{\"lev");
    // Loading alone does the cleaning, no save is needed. Of the four leftovers only
    // prefs.json.tmp-999999999 goes: the live one has a running owner, "x1" is not a process id,
    // and the other.json file belongs to a different store.
    FilePreferenceStore store(File(), warnings_.Sink());
    EXPECT_EQ(store.GetInt("level", -1), 3);
    EXPECT_THAT(FileNames(directory_.path()),
                ElementsAre("other.json.tmp-999999999", "prefs.json", live, "prefs.json.tmp-x1"));
    EXPECT_THAT(warnings_.messages, SizeIs(0));
}

TEST_F(FilePreferenceStoreTest, DirectoryInPlaceOfTheFileIsUnreadableAndNotReplaced) {
    // Creates a folder under the very name of the preferences file.
    fs::create_directories(File());
    FilePreferenceStore store(File(), warnings_.Sink());
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_THAT(warnings_.messages, SizeIs(1));

    store.SetInt("level", 6);
    EXPECT_THAT(warnings_.messages, SizeIs(2));
    EXPECT_EQ(store.GetInt("level", 0), 6);
    // An empty folder could be deleted and replaced by a file, so its survival has to be checked.
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_THAT(FileNames(directory_.path()), ElementsAre("prefs.json"));
}

TEST_F(FilePreferenceStoreTest, UncreatableDirectoryWarnsAndKeepsTheValue) {
    WriteBytes(directory_.path() / "blocker", "a file where a directory should be");
    // The path runs through a regular file, so the folder "sub" cannot be made, whoever runs the
    // test.
    FilePreferenceStore store(directory_.path() / "blocker" / "sub" / "prefs.json",
                              warnings_.Sink());
    store.SetInt("level", 9);
    // Loading and saving together give one warning.
    EXPECT_THAT(warnings_.messages, SizeIs(1));
    EXPECT_EQ(store.GetInt("level", 0), 9);
    EXPECT_EQ(ReadBytes(directory_.path() / "blocker"), "a file where a directory should be");
}

// A save whose system calls fail as chosen by the test, until `failing` is cleared.
struct FaultySave {
    // The steps follow the order of a save: write the temporary file, flush it, rename it over the
    // old one.
    enum class Step { WriteMidway, WriteNothing, SyncFile, Rename };
    Step step;
    // Read at every call through the captured pointer, so clearing it also changes a store that is
    // already built.
    bool failing = true;
    // Counts the writes of WriteMidway, so the first can succeed in part and the later ones fail.
    int writes = 0;

    // The functions capture this object, so it must outlive the store that receives them. Steps
    // that were not chosen go through to the real system calls.
    FilePreferenceStore::FileOps Ops() {
        FilePreferenceStore::FileOps ops;
        ops.write = [this](int fd, const void* data, std::size_t size) -> ssize_t {
            if (failing && step == Step::WriteMidway) {
                // The first half reaches the disk, then the disk is full.
                if (writes++ == 0) return ::write(fd, data, size / 2);
                errno = ENOSPC;
                return -1;
            }
            // Zero is neither progress nor an error and leaves errno unset. A loop that only
            // tested for negative results would never end.
            if (failing && step == Step::WriteNothing) return 0;
            return ::write(fd, data, size);
        };
        ops.fsync = [this](int fd) {
            if (failing && step == Step::SyncFile) {
                errno = EIO;
                return -1;
            }
            return ::fsync(fd);
        };
        ops.rename = [this](const char* from, const char* to) {
            if (failing && step == Step::Rename) {
                // The error a real rename gives when the two paths lie on different file systems.
                errno = EXDEV;
                return -1;
            }
            return std::rename(from, to);
        };
        return ops;
    }
};

TEST_F(FilePreferenceStoreTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const FaultySave::Step steps[] = {FaultySave::Step::WriteMidway, FaultySave::Step::WriteNothing,
                                      FaultySave::Step::SyncFile, FaultySave::Step::Rename};
    for (const FaultySave::Step step : steps) {
        SCOPED_TRACE("failing step " + std::to_string(static_cast<int>(step)));
        // Drops the file of the previous round. In the first round there is none, which remove
        // accepts without an error.
        fs::remove(File());
        {
            // Uses the real system calls to lay down an old file with level 1, whose bytes the
            // failed save must preserve.
            FilePreferenceStore setup(File(), warnings_.Sink());
            setup.SetInt("level", 1);
        }
        const std::string before = ReadBytes(File());

        // Declared before the store, which keeps pointers into it.
        FaultySave fault{step};
        Warnings warnings;
        FilePreferenceStore store(File(), warnings.Sink(), fault.Ops());
        store.SetInt("level", 2);
        ASSERT_THAT(warnings.messages, SizeIs(1));
        EXPECT_THAT(warnings.messages[0], HasSubstr("prefs.json"));
        // Memory holds the new value while the disk still holds the old one.
        EXPECT_EQ(store.GetInt("level", 0), 2);
        EXPECT_EQ(ReadBytes(File()), before);
        EXPECT_THAT(FileNames(directory_.path()), ElementsAre("prefs.json"));

        // The next successful save writes the value that failed to save as well.
        fault.failing = false;
        // Only another key is set here, yet the whole set of values is written, so level 2 reaches
        // the disk along with it.
        store.SetInt("other", 3);
        EXPECT_THAT(warnings.messages, SizeIs(1));
        FilePreferenceStore reread(File(), warnings.Sink());
        EXPECT_EQ(reread.GetInt("level", 0), 2);
        EXPECT_EQ(reread.GetInt("other", 0), 3);
        EXPECT_THAT(FileNames(directory_.path()), ElementsAre("prefs.json"));
    }
    // The shared list belongs to the setup stores only, so it shows that the preparation itself
    // succeeded.
    EXPECT_THAT(warnings_.messages, SizeIs(0));
}

TEST_F(FilePreferenceStoreTest, FailedDirectoryFlushWarnsOnceAfterTheFileIsReplaced) {
    // Only fsync is replaced; write and rename keep the defaults of FileOps.
    int syncs = 0;
    FilePreferenceStore::FileOps ops;
    ops.fsync = [&syncs](int fd) {
        // The first flush is the temporary file's, the second the directory's.
        if (++syncs == 2) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    FilePreferenceStore store(File(), warnings_.Sink(), ops);
    store.SetInt("level", 5);
    // Exactly two flushes per save. A third, or a different order, would make the count above fail
    // the wrong one.
    EXPECT_EQ(syncs, 2);
    EXPECT_THAT(warnings_.messages, SizeIs(1));
    // The rename came before the failed flush, so the new file is in place and the temporary name
    // is gone.
    EXPECT_THAT(FileNames(directory_.path()), ElementsAre("prefs.json"));
    FilePreferenceStore reread(File(), Warnings{}.Sink());
    EXPECT_EQ(reread.GetInt("level", 0), 5);
}

// --- Where the file lives ------------------------------------------------------------

// Sets or unsets environment variables for one test and restores them afterwards.
class EnvironmentGuard {
public:
    // Only records the present values; changing them is left to Set. An unset variable is stored
    // as nullopt, which keeps it apart from one set to an empty text.
    explicit EnvironmentGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& name : names_) {
            // The text is copied at once, because a later change of the environment may invalidate
            // the pointer.
            const char* value = std::getenv(name.c_str());
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs when the test leaves its scope, also after a failed assertion.
    ~EnvironmentGuard() {
        for (std::size_t i = 0; i < names_.size(); ++i) Set(names_[i], saved_[i]);
    }
    // A copy would restore the same variables a second time, at a moment of its own.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::string> names_;
    // Runs parallel to names_: the value at an index belongs to the name at that index.
    std::vector<std::optional<std::string>> saved_;
};

TEST(FilePreferenceStoreDirectory, FollowsXdgDataHomeWhenAbsoluteElseHome) {
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so both lead to the folder below HOME.
    // With HOME missing too, the result is a relative path.
    const Case cases[] = {
        {"/srv/data", "/users/ann", "/srv/data/trackpaint"},
        {"/srv/data/", "/users/ann", "/srv/data/trackpaint"},
        {std::nullopt, "/users/ann", "/users/ann/.local/share/trackpaint"},
        {"", "/users/ann", "/users/ann/.local/share/trackpaint"},
        {"relative/data", "/users/ann", "/users/ann/.local/share/trackpaint"},
        {std::nullopt, std::nullopt, ".local/share/trackpaint"},
    };
    // Must come before the first Set, or the values restored at the end would be those of the
    // test.
    const EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
    for (const Case& c : cases) {
        EnvironmentGuard::Set("XDG_DATA_HOME", c.xdgDataHome);
        EnvironmentGuard::Set("HOME", c.home);
        // Both sides are normalised, so a doubled slash from "/srv/data/" does not matter.
        EXPECT_EQ(FilePreferenceStore::DefaultDirectory().lexically_normal(),
                  c.expected.lexically_normal())
            << "XDG_DATA_HOME=" << c.xdgDataHome.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

// The browser's localStorage holds texts; they are read by the file's rules for values.
TEST(ParseStoredInt, ReadsWholeIntegersInIntRangeOnly) {
    struct Case {
        const char* text;
        // Empty when the text has to be refused.
        std::optional<int> value;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied. Leading zeros are accepted, but a plus sign, a blank at either end, or
    // anything after the digits spoils the whole text, so "3 " does not give 3.
    const Case cases[] = {
        {"0", 0},
        {"3", 3},
        {"-1", -1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3.0", std::nullopt},
        {"1e2", std::nullopt},
        {"three", std::nullopt},
        {"null", std::nullopt},
    };
    // The text is quoted in the failure message, so that blanks and the empty case can be seen.
    for (const Case& c : cases) EXPECT_EQ(ParseStoredInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tp
