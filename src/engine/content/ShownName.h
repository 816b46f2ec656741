#pragma once

#include <string>
#include <string_view>

namespace tp {

// How errors name a file: a file of the content directory by the directory's own name and the
// file's path inside it ("content/levels/loop.json", whatever path led to the directory, with
// or without a trailing slash); any other file by its path as given, tidied ("a/../b.json" is
// "b.json").
[[nodiscard]] std::string ShownContentFile(const std::string& contentDir,
                                           const std::string& relative);
[[nodiscard]] std::string ShownFile(const std::string& path);

// A value as a message quotes it: whole when short, else its first bytes and its size
// ("xxxxxxxx… (100000 bytes)"), so that one huge value cannot drown the message.
[[nodiscard]] std::string ShownValue(std::string_view value);

}  // namespace tp
