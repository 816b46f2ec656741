#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/PreferenceStore.h"

namespace tp {

// Integer preferences in the page's localStorage, one item per key ("level" -> "3"), written
// whenever a value is set, so they survive reloads. An item is read by the rules of the
// desktop's preference file: a whole integer in int range, else the key is absent and one
// warning says so. A localStorage that throws (private modes, a full quota, storage switched
// off) means playing on in memory, with one warning.
class BrowserPreferenceStore final : public PreferenceStore {
public:
    using WarningSink = std::function<void(std::string_view)>;

    explicit BrowserPreferenceStore(WarningSink warn);

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;

private:
    // Reads `key` from localStorage once; later reads come from memory.
    const std::optional<int>& Load(std::string_view key) const;
    void StorageFailed() const;

    WarningSink warn_;
    mutable std::map<std::string, std::optional<int>, std::less<>> values_;
    mutable bool inMemory_ = false;  // localStorage threw: memory only from then on
};

}  // namespace tp
