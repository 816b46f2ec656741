/*
 * Creates the data folder, reports loose ownership or permissions in it, and works out which file
 * a write may land on. Problems with paths come back as text, either as the result or in
 * `problem`. WriteTarget builds on LinkChainEnd: the chain of links is followed first, then the
 * folder of its end is compared with the folder of the file.
 */
#include "platform/storage/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tp {

namespace fs = std::filesystem;

std::string MakePrivateFolder(const fs::path& folder) {
    if (folder.empty()) return {};
    fs::path at;
    for (const fs::path& part : folder) {
        // For "a/b/c" this is "a", then "a/b", then "a/b/c", so each parent exists before its
        // child is made.
        at /= part;
        // A folder that is there is left as it is; asking to make "/" again fails with ENOENT
        // rather than EEXIST under the browser build's file system.
        struct stat there {};
        if (::stat(at.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) continue;
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + at.string() + ": " + std::generic_category().message(errno);
    }
    // mkdir also gives EEXIST for a plain file of that name, so the end result is checked once
    // more.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return folder.string() + " is not a folder";
    return {};
}

std::vector<std::string> DataFolderWarnings(const fs::path& folder,
                                            const std::vector<std::string>& fileNames) {
    std::vector<std::string> out;
    const auto look = [&](const fs::path& path, bool followed) {
        struct stat st {};
        // What cannot be examined, such as a file not yet written, gives no warning.
        if ((followed ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return;
        if (S_ISLNK(st.st_mode))
            return;  // a link's own mode means nothing; its target is looked at
        if (st.st_uid != ::geteuid())
            out.push_back(path.string() + " is owned by another user (uid " +
                          std::to_string(st.st_uid) + ")");
        // Mode 0664 is reported as group-writable and 0666 as world-writable, with one sentence
        // even when both bits are set.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            out.push_back(path.string() + " can be changed by other users (" +
                          ((st.st_mode & S_IWOTH) != 0 ? "world" : "group") + "-writable)");
    };
    look(folder, true);
    for (const std::string& name : fileNames) look(folder / name, false);
    return out;
}

fs::path LinkChainEnd(const fs::path& file, std::string& problem) {
    fs::path at = file;
    // The limit ends loops such as a -> b -> a. A chain of 39 links still resolves; one of 40
    // gives ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const auto status = fs::symlink_status(at, ec);
        // A missing file is a valid end, so a first save or a dangling link gets a path back.
        if (ec && status.type() != fs::file_type::not_found) {
            problem = ec.message();
            return {};
        }
        if (status.type() != fs::file_type::symlink) return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            problem = ec.message();
            return {};
        }
        // A relative link counts from the folder that holds it: "/d/p" pointing to "s/q" gives
        // "/d/s/q".
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    problem = std::generic_category().message(ELOOP);
    return {};
}

fs::path WriteTarget(const fs::path& file, std::string& problem) {
    const fs::path target = LinkChainEnd(file, problem);
    if (target.empty() || target == file) return target;
    const auto folderOf = [](const fs::path& p) {
        return p.parent_path().empty() ? fs::path(".") : p.parent_path();
    };
    std::error_code ec;
    const fs::path home = fs::canonical(folderOf(file), ec);
    const fs::path there = ec ? fs::path() : fs::canonical(folderOf(target), ec);
    // Compares whole path components, after canonical has resolved links and "..": home "/a/b"
    // contains "/a/b/c" but not "/a/bc", which a plain text prefix would accept.
    const bool inside =
        !ec &&
        std::mismatch(home.begin(), home.end(), there.begin(), there.end()).first == home.end();
    if (!inside) {
        problem = "it is a symbolic link to " + target.string() + ", outside the folder " +
                  folderOf(file).string() + "; nothing is written through it";
        return {};
    }
    return target;
}

}  // namespace tp
