#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tp {

// The game's own folder for what it keeps between runs (preferences, level events, the play log,
// the font cache), and the rules for writing there: the game changes only files of that folder.

// Makes `folder` and any missing parent, each new one open to its owner only (0700). "" or
// why not.
std::string MakePrivateFolder(const std::filesystem::path& folder);

// One sentence for each way other users could change the folder or the named files in it:
// group- or world-writable, or owned by another user.
std::vector<std::string> DataFolderWarnings(const std::filesystem::path& folder,
                                            const std::vector<std::string>& fileNames);

// The end of the chain of symbolic links that starts at `file` (`file` itself when it is none).
// Empty with `problem` set when the chain loops or cannot be read.
std::filesystem::path LinkChainEnd(const std::filesystem::path& file, std::string& problem);

// Where a write to `file` lands: `file`, or the end of its chain of links when that lies in the
// folder that holds `file` (or below it). A link out of that folder, to another of the user's
// files, is refused: empty, with `problem` set. The folder itself may be a link (a data folder
// kept elsewhere with the user's dotfiles).
std::filesystem::path WriteTarget(const std::filesystem::path& file, std::string& problem);

}  // namespace tp
