#pragma once

#include <memory>
#include <span>
#include <vector>

namespace tp {

// Vibration of the device, where it has one. A pattern is milliseconds of vibration and pause
// in turn, starting with vibration: {30} is one short pulse, {60, 40, 60} two with a pause.
class Haptics {
public:
    virtual ~Haptics() = default;
    // Starts the pattern and returns at once; a new pattern replaces one still running.
    virtual void Vibrate(std::span<const int> pattern) = 0;
};

// No vibration; remembers how often and with which pattern it was asked, for tests. Reserved
// up front so a frame's request never allocates; requests past kCapacity are only counted.
class NullHaptics final : public Haptics {
public:
    static constexpr std::size_t kCapacity = 256;
    NullHaptics() { requests_.reserve(kCapacity); }
    void Vibrate(std::span<const int> pattern) override {
        ++count_;
        if (requests_.size() < kCapacity) requests_.push_back(pattern.size() == 0 ? 0 : pattern[0]);
    }
    // How many patterns were asked for.
    [[nodiscard]] int count() const { return count_; }
    // The first vibration length of each request, in order.
    [[nodiscard]] const std::vector<int>& firstPulses() const { return requests_; }

private:
    std::vector<int> requests_;
    int count_ = 0;
};

}  // namespace tp
