#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// Integer preferences kept across runs, by key.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    // The stored value, or defaultValue when the key has none.
    [[nodiscard]] virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
};

// The integer a stored text stands for: an optional '-' and decimal digits, nothing else, in int
// range. Empty otherwise (stores without types, such as a browser's localStorage, read by it).
[[nodiscard]] std::optional<int> ParseStoredInt(std::string_view text);

// Preferences by key, as the stores keep them in memory.
using PreferenceValues = std::map<std::string, int, std::less<>>;
[[nodiscard]] int PreferenceValueOr(const PreferenceValues& values, std::string_view key,
                                    int defaultValue);
void SetPreferenceValue(PreferenceValues& values, std::string_view key, int value);

// Keeps the values in memory only: for tests and headless runs.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore();
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;

private:
    std::map<std::string, int, std::less<>> values_;
    // Entries made ahead, so that a key first set in a frame (the counter after a first win)
    // allocates nothing.
    std::vector<std::map<std::string, int, std::less<>>::node_type> spare_;
};

// Keeps some keys in memory and hands every other key to an underlying store: a play of one
// level file keeps its level counter to itself and leaves the player's saved one alone.
class OverlayPreferenceStore final : public PreferenceStore {
public:
    OverlayPreferenceStore(std::unique_ptr<PreferenceStore> under,
                           std::vector<std::string> memoryKeys);
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;

private:
    [[nodiscard]] bool InMemory(std::string_view key) const;

    std::unique_ptr<PreferenceStore> under_;
    std::vector<std::string> memoryKeys_;
    MemoryPreferenceStore memory_;
};

}  // namespace tp
