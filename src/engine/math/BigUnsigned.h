#pragma once

#include <array>
#include <cstdint>

namespace tp {

// An unsigned integer of up to kBits bits in a fixed array, for exact decimal <-> binary
// conversion of floating-point numbers. No heap: it lives on the stack of the conversion.
// Exceeding the capacity is a programming error (the callers bound their numbers first).
class BigUnsigned {
public:
    // Enough for the widest conversion: a double's smallest subnormal against 800 decimal
    // digits scaled by 10^1125 (about 3800 bits).
    static constexpr int kLimbs = 130;
    static constexpr int kBits = kLimbs * 32;

    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    [[nodiscard]] bool IsZero() const { return size_ == 0; }
    [[nodiscard]] int BitLength() const;
    // The value, when it has at most 64 bits.
    [[nodiscard]] std::uint64_t Low64() const;

    void MultiplySmall(std::uint32_t factor);
    void AddSmall(std::uint32_t addend);
    void MultiplyPow10(int exponent);  // exponent >= 0
    void ShiftLeft(int bits);          // bits >= 0
    void ShiftRightOne();
    void Add(const BigUnsigned& other);
    void Subtract(const BigUnsigned& other);  // requires *this >= other

    // -1, 0 or 1 as a is less than, equal to or greater than b.
    friend int Compare(const BigUnsigned& a, const BigUnsigned& b);

private:
    void Trim();

    std::array<std::uint32_t, kLimbs> limbs_{};  // least significant first
    int size_ = 0;                               // limbs in use; the top one is non-zero
};

}  // namespace tp
