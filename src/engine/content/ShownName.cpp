#include "engine/content/ShownName.h"

#include <filesystem>

namespace tp {

namespace fs = std::filesystem;

std::string ShownContentFile(const std::string& contentDir, const std::string& relative) {
    fs::path dir = fs::path(contentDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // "content/" -> "content"
    const std::string shownDir = dir.filename().empty() ? dir.string() : dir.filename().string();
    const std::string file = fs::path(relative).lexically_normal().string();
    return shownDir.empty() ? file : shownDir + "/" + file;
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
    return fs::path(path).lexically_normal().string();
}

}  // namespace tp
