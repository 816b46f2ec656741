/*
 * Holds integer preferences in maps by text key and routes between two stores. The map functions
 * search by string_view, and SetPreferenceValue builds a std::string just when the key is new.
 * MemoryPreferenceStore fills new keys from map nodes its constructor made ahead, while
 * OverlayPreferenceStore asks InMemory on each call, so reads and writes of one key reach the same
 * store.
 */
#include "engine/services/PreferenceStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace tp {

int PreferenceValueOr(const PreferenceValues& values, std::string_view key, int defaultValue) {
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void SetPreferenceValue(PreferenceValues& values, std::string_view key, int value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
}

std::optional<int> ParseStoredInt(std::string_view text) {
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // Empty text and a lone "-" stop here. INT_MAX has ten digits, so the sum below stays far
    // inside 64 bits; eleven digits such as "00000000001" are refused even though the value would
    // fit.
    if (i == text.size() || text.size() - i > 10) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    // Negated in 64 bits, so "-2147483648" passes as INT_MIN while "2147483648" is refused below.
    const std::int64_t value = text[0] == '-' ? -magnitude : magnitude;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return PreferenceValueOr(values_, key, defaultValue);
}

namespace {
constexpr std::size_t kSpareKeys = 8;
constexpr std::size_t kSpareKeyLength = 48;
}  // namespace

MemoryPreferenceStore::MemoryPreferenceStore() {
    spare_.reserve(kSpareKeys);
    for (std::size_t i = 0; i < kSpareKeys; ++i) {
        PreferenceValues made;
        std::string key;
        key.reserve(kSpareKeyLength);
        made.emplace(std::move(key), 0);
        // The extracted node keeps its allocation and the key's reserved storage after `made` is
        // gone.
        spare_.push_back(made.extract(made.begin()));
    }
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
        return;
    }
    if (spare_.empty() || key.size() > kSpareKeyLength) {
        values_.emplace(std::string(key), value);
        return;
    }
    PreferenceValues::node_type entry = std::move(spare_.back());
    spare_.pop_back();
    // A key may change only while its node is outside a map; the length check above keeps the
    // assign within the reserved storage.
    entry.key().assign(key);
    entry.mapped() = value;
    values_.insert(std::move(entry));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

OverlayPreferenceStore::OverlayPreferenceStore(std::unique_ptr<PreferenceStore> under,
                                               std::vector<std::string> memoryKeys)
    : under_(std::move(under)), memoryKeys_(std::move(memoryKeys)) {}

bool OverlayPreferenceStore::InMemory(std::string_view key) const {
    return std::find(memoryKeys_.begin(), memoryKeys_.end(), key) != memoryKeys_.end();
}

int OverlayPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return InMemory(key) ? memory_.GetInt(key, defaultValue) : under_->GetInt(key, defaultValue);
}

void OverlayPreferenceStore::SetInt(std::string_view key, int value) {
    if (InMemory(key))
        memory_.SetInt(key, value);
    else
        under_->SetInt(key, value);
}

bool OverlayPreferenceStore::HasKey(std::string_view key) const {
    return InMemory(key) ? memory_.HasKey(key) : under_->HasKey(key);
}

}  // namespace tp
