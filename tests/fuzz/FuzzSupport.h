#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/GameContent.h"

namespace tp::fuzz {

// The shipped content the targets start from.
const std::string& ContentDir();
// A folder of this process's own, made once and removed at exit.
const std::string& ScratchDir();
// Writes `data` to `path`, replacing it; aborts when it cannot (the fuzzer would test nothing).
void WriteFile(const std::string& path, std::string_view data);
// The shipped game.json and hud.json, loaded once; aborts when they have errors.
const ContentSet& ShippedGameAndHud();
// The whole shipped content, loaded once; aborts when it has errors.
const ContentSet& ShippedContent();
// What `trackpaint check` runs over a loaded set once it has no errors: the fit on every phone
// screen and the level warnings.
void RunCheckCommandChecks(const ContentSet& content, ContentErrors& errors);
// Every error text is built and read, as `check` prints them.
void Consume(const ContentErrors& errors);

// Reads bytes off the front of a fuzzer's input; zeros once it runs out.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t U32() { return U16() | (static_cast<std::uint32_t>(U16()) << 16); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace tp::fuzz
