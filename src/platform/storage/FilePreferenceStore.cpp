/*
 * Holds integer preferences in memory and mirrors them to a JSON file. The constructor loads the
 * file once; GetInt and HasKey then look in the map alone, while SetInt changes the map and
 * rewrites the whole file. Save writes a temporary file, flushes it, renames it over the target
 * and flushes the directory, in that order, so that a reader finds either the old content or the
 * new. Members that Load cannot use are kept as text in others_ and merged back by Save. A failed
 * save gives a warning and leaves the value in memory.
 */
#include "platform/storage/FilePreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/content/BoundedFile.h"
#include "platform/storage/DataFolder.h"

namespace tp {

namespace {

using Values = PreferenceValues;

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// The integer members of a JSON object, or why the text is not one. Members that are not an
// integer in int range go to `others` as they stand (a newer version's keys, a hand edit gone
// wrong), each named in `skipped`; they never cost the integers their values.
std::optional<Values> ParseValues(const std::string& text, std::string& othersText,
                                  std::vector<std::string>& skipped, std::string& problem) {
    // The last argument turns exceptions off; broken text gives a discarded value instead.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        problem = text.empty() ? "the file is empty" : "the file is not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = "the file does not hold a JSON object";
        return std::nullopt;
    }
    Values values;
    nlohmann::json others = nlohmann::json::object();
    for (const auto& [key, value] : document.items()) {
        bool inRange = false;
        // The library counts unsigned numbers as integers too, so this test has to come first:
        // read as int64, 18446744073709551615 would turn into -1 and pass the range check below.
        if (value.is_number_unsigned()) {
            inRange = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
        } else if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            inRange = v >= INT_MIN && v <= INT_MAX;
        }
        // Strings, booleans and fractions such as 1.5 reach this with inRange still false, as does
        // 3000000000, which is above INT_MAX.
        if (!inRange) {
            others[key] = value;
            skipped.push_back(key);
            continue;
        }
        values.emplace(key, static_cast<int>(value.get<std::int64_t>()));
    }
    // An empty string means there is nothing to carry over; Save tests for it before parsing.
    othersText = skipped.empty() ? std::string() : others.dump();
    return values;
}

// Temporary files of saves that a killed process left next to `target` ("prefs.json.tmp-PID"
// whose process is gone) are removed.
void RemoveLeftovers(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    const std::filesystem::path directory =
        target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // The length test above leaves at least one character here, and at most nine digits are
        // let through, so std::stol cannot throw and the number fits a 32-bit pid_t.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and just asks whether the process exists. Failing with EPERM
        // means that it lives under another user, so its file stays. Our own number counts as gone
        // because this runs during loading, before this store has saved: the file comes from an
        // earlier process that had the same number.
        const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
        std::error_code symlinkEc;
        // symlink_status does not follow links, so a link or folder with a matching name is left
        // alone.
        if (gone && std::filesystem::is_regular_file(
                        std::filesystem::symlink_status(it->path(), symlinkEc)))
            ::unlink(it->path().c_str());
    }
}

// Writes all of `data`, continuing after short writes and interruptions.
bool WriteAll(const FilePreferenceStore::FileOps& ops, int fd, const std::string& data,
              int& error) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ops.write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // Interrupted before anything was written: `done` is unchanged and the same range is
            // tried again.
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // Retrying after zero bytes could loop forever. errno is not set in this case, so EIO
        // stands in for it.
        if (n == 0) {
            error = EIO;
            return false;
        }
        // If 4 of 10 bytes were written, the next call starts at offset 4 and asks for 6.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file, WarningSink warn)
    : FilePreferenceStore(std::move(file), std::move(warn), FileOps{}) {}

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file, WarningSink warn, FileOps ops)
    : file_(std::move(file)), warn_(std::move(warn)), ops_(std::move(ops)) {
    // Each operation is filled in separately, so a caller can replace one step and keep the system
    // calls for the others.
    if (!ops_.write) {
        ops_.write = [](int fd, const void* data, std::size_t size) {
            return ::write(fd, data, size);
        };
    }
    if (!ops_.fsync) {
        ops_.fsync = [](int fd) { return ::fsync(fd); };
    }
    if (!ops_.rename) {
        ops_.rename = [](const char* from, const char* to) { return std::rename(from, to); };
    }
    Load();
}

std::filesystem::path FilePreferenceStore::DefaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr) {
        const std::filesystem::path path(dataHome);
        // A relative value is to be ignored, as the XDG base directory rules say.
        if (path.is_absolute()) return path / "trackpaint";
    }
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = home != nullptr ? home : "";
    return base / ".local" / "share" / "trackpaint";
}

int FilePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return PreferenceValueOr(values_, key, defaultValue);
}

// The map is changed before the file, so a failed save still leaves the new value readable in this
// run. The failure shows up as a warning, not as a result.
void FilePreferenceStore::SetInt(std::string_view key, int value) {
    SetPreferenceValue(values_, key, value);
    Save();
}

bool FilePreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void FilePreferenceStore::Warn(const std::string& message) const {
    if (warn_) warn_(message);
}

// Each early return leaves values_ and others_ empty, so GetInt answers with the caller's
// defaults.
void FilePreferenceStore::Load() {
    const std::string prefix = "preferences: cannot use " + file_.string() + ": ";
    std::string problem;
    const std::filesystem::path target = LinkChainEnd(file_, problem);
    if (target.empty()) {
        Warn(prefix + problem + "; using defaults");
        return;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    // A first run has no file, which deserves no warning. This is tested before `ec`, which may be
    // set for a missing file too. Leftovers are still cleared, since a first save may have been
    // cut short.
    if (status.type() == std::filesystem::file_type::not_found) {
        RemoveLeftovers(target);
        return;
    }
    if (ec) {
        Warn(prefix + ec.message() + "; using defaults");
        return;
    }
    // Stands before the read, so that a pipe or device at the path is not opened.
    if (status.type() != std::filesystem::file_type::regular) {
        Warn(prefix + "not a regular file; using defaults and saving nothing there");
        return;
    }
    RemoveLeftovers(target);
    std::string text;
    if (std::string wrong = ReadBoundedFile(target.string(), kPreferenceFileLimit, text);
        !wrong.empty()) {
        Warn(prefix + "the file " + wrong + "; using defaults");
        return;
    }
    std::vector<std::string> skipped;
    auto values = ParseValues(text, others_, skipped, problem);
    if (!values) {
        Warn(prefix + problem + "; using defaults");
        return;
    }
    if (!skipped.empty()) {
        std::string names;
        // Builds a list such as "a", "b": the first name gets just its quote, later ones a comma
        // as well.
        for (const std::string& k : skipped) names += (names.empty() ? "\"" : ", \"") + k + "\"";
        Warn("preferences: in " + file_.string() + " the value of " + names +
             " is not an integer in int range; it is left as it is and not used");
    }
    values_ = std::move(*values);
}

void FilePreferenceStore::Save() {
    const std::string prefix = "preferences: could not save " + file_.string() + ": ";
    std::string problem;
    // Resolved to the end of the chain because renaming onto a link would replace the link itself
    // and leave the file it points to unchanged.
    const std::filesystem::path target = WriteTarget(file_, problem);
    if (target.empty()) {
        Warn(prefix + problem + "; the value is kept in memory");
        return;
    }
    {
        // A device, a pipe or a folder at the path is not ours to replace.
        std::error_code ec;
        const auto status = std::filesystem::status(target, ec);
        if (status.type() != std::filesystem::file_type::not_found &&
            status.type() != std::filesystem::file_type::regular) {
            Warn(prefix + "not a regular file; the value is kept in memory");
            return;
        }
    }
    {
        // Someone else's file at the place (a mistyped --prefs) is never replaced; a missing or
        // empty one is simply written.
        std::string text;
        const std::string wrong = ReadBoundedFile(target.string(), kPreferenceFileLimit, text);
        // Depends on the exact wording that ReadBoundedFile returns. If that text changes, a
        // missing file is taken for a foreign one and the first save is refused.
        const bool absent = wrong == "does not exist";
        if (!absent &&
            (!wrong.empty() ||
             (!text.empty() && !nlohmann::json::parse(text, nullptr, false).is_object()))) {
            Warn(prefix +
                 "the file there is not a preferences file (a JSON object); it is left as "
                 "it is and the value is kept in memory");
            return;
        }
    }
    const std::filesystem::path directory = target.parent_path();
    if (!directory.empty()) {
        std::error_code ec;
        // Has to be asked before MakePrivateFolder runs; afterwards a new folder cannot be told
        // from an old one.
        const bool made = !std::filesystem::exists(directory, ec) && !ec;
        if (std::string wrong = MakePrivateFolder(directory); !wrong.empty()) {
            Warn(prefix + "cannot create the directory: " + wrong);
            return;
        }
        if (made)
            Warn("preferences: made the folder " + directory.string() + " for " + file_.string());
    }

    // others_ is either empty or the output of dump() in ParseValues, so this parse gets valid
    // JSON.
    nlohmann::json document =
        others_.empty() ? nlohmann::json::object() : nlohmann::json::parse(others_);
    // Runs after the carried-over members, so a set value wins: if "level" held "x" and SetInt
    // stored 3, the file gets 3.
    for (const auto& [key, value] : values_) document[key] = value;
    // With `replace`, a key that is not valid UTF-8 is written with replacement characters instead
    // of making dump throw.
    const std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Same directory as the target, so the rename cannot cross file systems; the process id
    // keeps two running copies of the game from writing into one temporary file.
    std::filesystem::path temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid());

    // O_TRUNC reuses a leftover of the same name, O_NOFOLLOW fails if a link stands there, and
    // 0600 keeps a new file to its owner.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Warn(prefix + "cannot create the temporary file: " + ErrnoText(errno));
        return;
    }
    // For failures up to and including the rename, while the temporary file still exists. The
    // error number is passed in because close and unlink may change errno.
    auto fail = [&](const char* step, int error) {
        ::unlink(temporary.c_str());
        Warn(prefix + step + ": " + ErrnoText(error));
    };
    int error = 0;
    if (!WriteAll(ops_, fd, text, error)) {
        ::close(fd);
        fail("writing failed", error);
        return;
    }
    // Must come before the rename: otherwise a power cut could leave the new name in place with
    // content that never reached the disk.
    if (ops_.fsync(fd) != 0) {
        error = errno;
        ::close(fd);
        fail("flushing to disk failed", error);
        return;
    }
    // close can still report a delayed write error, so the old file is not replaced until it has
    // succeeded.
    if (::close(fd) != 0) {
        fail("closing failed", errno);
        return;
    }
    if (ops_.rename(temporary.c_str(), target.c_str()) != 0) {
        fail("replacing the file failed", errno);
        return;
    }

    // Makes the rename itself durable. The new file is already in place if this fails.
    const std::filesystem::path syncTarget = directory.empty() ? "." : directory;
    const int dirFd = ::open(syncTarget.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the temporary name is gone, so failures warn directly instead of going through
    // `fail`.
    if (dirFd < 0) {
        Warn(prefix + "cannot open the directory to flush it: " + ErrnoText(errno));
        return;
    }
    if (ops_.fsync(dirFd) != 0) {
        error = errno;
        ::close(dirFd);
        Warn(prefix + "flushing the directory failed: " + ErrnoText(error));
        return;
    }
    ::close(dirFd);
}

}  // namespace tp
