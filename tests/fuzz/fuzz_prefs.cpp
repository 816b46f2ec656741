// The preference file as start-up reads it, then one save: whatever stands in the file, the
// store warns at most once and then holds exactly what it was given. A file that is neither
// empty nor a JSON object is never replaced; any other reads back what was saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/services/PreferenceStore.h"
#include "platform/storage/FilePreferenceStore.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tp;
    static const std::string path = fuzz::ScratchDir() + "/prefs.json";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    int warnings = 0;
    // Durability is the kill tests' business; here fsync only slows the fuzzer down.
    FilePreferenceStore::FileOps ops;
    ops.fsync = [](int) { return 0; };
    FilePreferenceStore store(
        path, [&](std::string_view) { ++warnings; }, ops);
    if (warnings > 1) std::abort();
    const int expected = store.GetInt("level", 0) ^ 1;
    store.SetInt("level", expected);
    if (store.GetInt("level", -1) != expected) std::abort();
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    const nlohmann::json parsed = nlohmann::json::parse(before, nullptr, false);
    if (size > 0 && !parsed.is_object()) {
        if (ReadAll(path) != before) std::abort();
        return 0;
    }
    // What was saved reads back.
    FilePreferenceStore again(path, {});
    if (again.GetInt("level", -1) != expected) std::abort();
    return 0;
}
