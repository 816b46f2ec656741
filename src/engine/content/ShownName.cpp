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

std::string ShownFile(const std::string& path) {
    return fs::path(path).lexically_normal().string();
}

}  // namespace tp
