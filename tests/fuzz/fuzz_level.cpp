// A level file as `trackpaint check levels/x.json` reads it: parsed, checked against the
// shipped game.json and hud.json, built, and then fitted to every phone screen and warned about.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    static const std::string path = fuzz::ScratchDir() + "/level.json";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    ContentSet content = fuzz::ShippedGameAndHud();
    ContentErrors errors;
    AddLevelFile(content, path, errors);
    fuzz::RunCheckCommandChecks(content, errors);
    fuzz::Consume(errors);
    return 0;
}
