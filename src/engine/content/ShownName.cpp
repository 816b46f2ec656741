#include "engine/content/ShownName.h"

namespace tp {

std::string ShownContentFile(const std::string& contentDir, const std::string& relative) {
    if (contentDir.empty()) return relative;
    // "content/" and "content" name the same directory: one separator either way.
    std::size_t end = contentDir.size();
    while (end > 1 && contentDir[end - 1] == '/') --end;
    const std::string_view dir(contentDir.data(), end);
    return std::string(dir) + (dir == "/" ? "" : "/") + relative;
}

std::string ShownValue(std::string_view value) {
    constexpr std::size_t kShown = 64;
    if (value.size() <= kShown) return std::string(value);
    std::size_t cut = kShown;
    // Never in the middle of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return std::string(value.substr(0, cut)) + "… (" + std::to_string(value.size()) + " bytes)";
}

std::string ShownFile(const std::string& path) {
    return path;
}

}  // namespace tp
