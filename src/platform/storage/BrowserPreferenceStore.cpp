/*
 * Puts a per-key memory cache in front of the page's localStorage. Reads and writes both go
 * through Load, which asks the browser at most once for a key and remembers its absence too;
 * SetInt then changes the cached entry and writes it through. The first storage failure switches
 * the object to memory for the rest of its life, and the entries cached so far stay usable.
 */
#include "platform/storage/BrowserPreferenceStore.h"

#include "engine/content/ShownName.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

namespace tp {

namespace {

// clang-format off: JavaScript inside. (No triple equals in it: the macro splits them.)

// 1 with *value set to a malloc'ed copy of the item (the caller frees it), 0 when there is no
// item, -1 when localStorage threw or does not exist.
EM_JS(int, tp_local_storage_get, (const char* key, char** value), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text == null) return 0;
        // lengthBytesUTF8 leaves out the terminating NUL that stringToUTF8 writes, so "12" needs 3
        // bytes.
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        // HEAPU32 is indexed in 4-byte words: byte address 4096 is element 1024.
        HEAPU32[value >> 2] = copy;
        return 1;
    } catch (e) {
        return -1;
    }
});

// 1 when stored, 0 when localStorage threw.
EM_JS(int, tp_local_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

// clang-format on

}  // namespace

BrowserPreferenceStore::BrowserPreferenceStore(WarningSink warn) : warn_(std::move(warn)) {}

void BrowserPreferenceStore::StorageFailed() const {
    if (inMemory_) return;
    inMemory_ = true;
    if (warn_)
        warn_("preferences: this browser's localStorage cannot be used; playing on without saving");
}

const std::optional<int>& BrowserPreferenceStore::Load(std::string_view key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    std::optional<int> value;
    if (!inMemory_) {
        const std::string name(key);
        char* text = nullptr;
        const int found = tp_local_storage_get(name.c_str(), &text);
        if (found < 0) {
            StorageFailed();
        } else if (found > 0) {
            value = ParseStoredInt(text);
            if (!value && warn_)
                warn_("preferences: localStorage item \"" + name + "\" holds \"" +
                      ShownValue(text) + "\", not an integer in int range; using the default");
            std::free(text);
        }
    }
    // An empty optional is cached as well, so a missing or unreadable item is not fetched or
    // warned about again. References into a std::map survive later insertions, so the result can
    // be returned by reference.
    return values_.emplace(std::string(key), value).first->second;
}

int BrowserPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return Load(key).value_or(defaultValue);
}

bool BrowserPreferenceStore::HasKey(std::string_view key) const {
    return Load(key).has_value();
}

void BrowserPreferenceStore::SetInt(std::string_view key, int value) {
    // Leaves an entry for the key, so the find below cannot return end(). It may also set
    // inMemory_, which is why that is tested afterwards.
    Load(key);
    values_.find(key)->second = value;
    if (inMemory_) return;
    const std::string name(key);
    if (!tp_local_storage_set(name.c_str(), std::to_string(value).c_str())) StorageFailed();
}

}  // namespace tp
