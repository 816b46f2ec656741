#pragma once

#include <string>
#include <string_view>

namespace tp {

// How errors name a file: as the user gave it, so the name leads back to the file from where
// they typed it. A file of the content directory is the directory as given joined with the
// file's name inside it ("/srv/content" and "levels/loop.json" give
// "/srv/content/levels/loop.json", "content/" gives "content/levels/loop.json"); any other
// file is its path as given, untouched ("a/../b.json" stays so: "a" may be a symlink).
[[nodiscard]] std::string ShownContentFile(const std::string& contentDir,
                                           const std::string& relative);
[[nodiscard]] std::string ShownFile(const std::string& path);

// A value as a message quotes it: whole when short, else its first bytes and its size
// ("xxxxxxxx… (100000 bytes)"), so that one huge value cannot drown the message.
[[nodiscard]] std::string ShownValue(std::string_view value);

}  // namespace tp
