// A hud.json as the game and `check` read it, with the shipped fonts beside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/content/JsonNode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    ContentErrors errors;
    const auto json = ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "hud.json", errors);
    if (json) {
        const HudContent hud = ParseHudContent(*json, fuzz::ContentDir(), "hud.json", errors);
        (void)hud;
    }
    fuzz::Consume(errors);
    return 0;
}
