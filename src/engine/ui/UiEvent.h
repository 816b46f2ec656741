#pragma once

#include <functional>
#include <vector>

namespace tp {

// A list of listeners called in the order they were added.
class UiEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    // Listeners added while it runs wait for the next Invoke.
    void Invoke() {
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            // A copy, so a listener that clears the list does not destroy the running one.
            std::function<void()> f = listeners_[i];
            if (f) f();
        }
    }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace tp
