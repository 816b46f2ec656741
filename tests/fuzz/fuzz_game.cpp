// A game.json as `trackpaint check` reads it: with the shipped hud.json, fonts and level files
// beside it, every level it lists loaded and checked against it, then fitted and warned about.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "FuzzSupport.h"

namespace {
const std::string& FuzzContentDir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        const fs::path d = fs::path(tp::fuzz::ScratchDir()) / "content";
        fs::create_directories(d);
        for (const char* name : {"hud.json", "fonts", "levels"})
            fs::create_symlink(fs::absolute(fs::path(tp::fuzz::ContentDir()) / name), d / name);
        return d.string();
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    const std::string& dir = FuzzContentDir();
    fuzz::WriteFile(dir + "/game.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    ContentErrors errors;
    const ContentSet content = LoadContent(dir, errors);
    fuzz::RunCheckCommandChecks(content, errors);
    fuzz::Consume(errors);
    return 0;
}
