/*
 * Does exact arithmetic on a number stored as 32-bit limbs, lowest first, changing it in place.
 * Two rules tie the methods together: the top limb in use is non-zero, and every limb above size_
 * is zero. Operations that can leave zero limbs at the top end with Trim, which restores the first
 * rule; Compare and BitLength depend on it, while Low64 and ShiftLeft depend on the second. Zero
 * has no limbs in use.
 */
#include "engine/math/BigUnsigned.h"

#include <bit>
#include <cassert>

namespace tp {

BigUnsigned::BigUnsigned(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32U);
    size_ = 2;
    Trim();
}

void BigUnsigned::Trim() {
    while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0) --size_;
}

int BigUnsigned::BitLength() const {
    if (size_ == 0) return 0;
    const std::uint32_t top = limbs_[static_cast<std::size_t>(size_ - 1)];
    // Full limbs below the top one count 32 bits each: 2^32 has two limbs and a top of 1, giving
    // 32 + 32 − 31 = 33.
    return (size_ - 1) * 32 + 32 - std::countl_zero(top);
}

std::uint64_t BigUnsigned::Low64() const {
    assert(size_ <= 2 && "Low64 of a number wider than 64 bits");
    // Reads both limbs whatever size_ is, since unused limbs hold zero.
    return static_cast<std::uint64_t>(limbs_[0]) | (static_cast<std::uint64_t>(limbs_[1]) << 32U);
}

void BigUnsigned::MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
        auto& limb = limbs_[static_cast<std::size_t>(i)];
        // Cannot overflow: (2^32 − 1)² plus a carry of at most 2^32 − 1 is still below 2^64.
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32U;
    }
    if (carry != 0) {
        assert(size_ < kLimbs && "BigUnsigned overflow");
        limbs_[static_cast<std::size_t>(size_++)] = static_cast<std::uint32_t>(carry);
    }
    // The loop has already zeroed the limbs; only the count is left to reset.
    if (factor == 0) size_ = 0;
}

void BigUnsigned::AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    // Stops as soon as the carry is gone, and appends a limb when it runs past the top, which also
    // covers adding to zero.
    for (int i = 0; carry != 0; ++i) {
        if (i == size_) {
            assert(size_ < kLimbs && "BigUnsigned overflow");
            limbs_[static_cast<std::size_t>(size_++)] = 0;
        }
        auto& limb = limbs_[static_cast<std::size_t>(i)];
        const std::uint64_t sum = static_cast<std::uint64_t>(limb) + carry;
        limb = static_cast<std::uint32_t>(sum);
        carry = sum >> 32U;
    }
}

void BigUnsigned::MultiplyPow10(int exponent) {
    assert(exponent >= 0 && "MultiplyPow10 takes a non-negative exponent");
    // 10^9 is the largest power of ten that fits a 32-bit factor. An exponent of 20 multiplies by
    // 10^9 twice, then by 100.
    for (; exponent >= 9; exponent -= 9) MultiplySmall(1000000000U);
    static constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
    if (exponent > 0) MultiplySmall(kPowers[exponent]);
}

void BigUnsigned::ShiftLeft(int bits) {
    assert(bits >= 0 && "ShiftLeft takes a non-negative count");
    if (size_ == 0 || bits == 0) return;
    const int whole = bits / 32;
    const int part = bits % 32;
    assert(BitLength() + bits <= kBits && "BigUnsigned overflow");
    if (part == 0) {
        for (int i = size_ - 1; i >= 0; --i)
            limbs_[static_cast<std::size_t>(i + whole)] = limbs_[static_cast<std::size_t>(i)];
    } else {
        // The bits shifted out of the top limb are zero when the result only just fits.
        if (size_ + whole < kLimbs) limbs_[static_cast<std::size_t>(size_ + whole)] = 0;
        // Goes from the top down so that each limb is read before it is overwritten. The OR fills
        // the low bits that the previous round's left shift left zero.
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint32_t limb = limbs_[static_cast<std::size_t>(i)];
            if (i + whole + 1 < kLimbs)
                limbs_[static_cast<std::size_t>(i + whole + 1)] |= limb >> (32 - part);
            limbs_[static_cast<std::size_t>(i + whole)] = limb << part;
        }
    }
    for (int i = 0; i < whole; ++i) limbs_[static_cast<std::size_t>(i)] = 0;
    // Counts one limb more than a whole-limb shift needs, for bits carried out of the top; Trim
    // drops it when it is zero.
    size_ += whole + 1;
    if (size_ > kLimbs) size_ = kLimbs;
    Trim();
}

void BigUnsigned::ShiftRightOne() {
    for (int i = 0; i < size_; ++i) {
        auto& limb = limbs_[static_cast<std::size_t>(i)];
        limb >>= 1U;
        // Going upwards, the next limb is still unshifted, so its lowest bit can move into this
        // one's top bit.
        if (i + 1 < size_) limb |= limbs_[static_cast<std::size_t>(i + 1)] << 31U;
    }
    Trim();
}

void BigUnsigned::Add(const BigUnsigned& other) {
    const int count = size_ > other.size_ ? size_ : other.size_;
    std::uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Limbs past the end of the shorter number count as zero.
        const std::uint64_t a = i < size_ ? limbs_[index] : 0;
        const std::uint64_t b = i < other.size_ ? other.limbs_[index] : 0;
        const std::uint64_t sum = a + b + carry;
        limbs_[index] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32U;
    }
    size_ = count;
    if (carry != 0) {
        assert(size_ < kLimbs && "BigUnsigned overflow");
        limbs_[static_cast<std::size_t>(size_++)] = static_cast<std::uint32_t>(carry);
    }
}

void BigUnsigned::Subtract(const BigUnsigned& other) {
    assert(Compare(*this, other) >= 0 && "Subtract of a larger number");
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
        const auto index = static_cast<std::size_t>(i);
        std::int64_t difference =
            static_cast<std::int64_t>(limbs_[index]) - borrow -
            (i < other.size_ ? static_cast<std::int64_t>(other.limbs_[index]) : 0);
        borrow = difference < 0 ? 1 : 0;
        // Borrows 2^32 from the next limb: 0 − 1 becomes 4294967295 with borrow 1. The
        // precondition ensures no borrow is left after the top limb.
        if (difference < 0) difference += std::int64_t{1} << 32U;
        limbs_[index] = static_cast<std::uint32_t>(difference);
    }
    Trim();
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    // More limbs means a larger number, because top limbs are non-zero; equal sizes are settled by
    // the highest limb that differs.
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
        const auto index = static_cast<std::size_t>(i);
        if (a.limbs_[index] != b.limbs_[index]) return a.limbs_[index] < b.limbs_[index] ? -1 : 1;
    }
    return 0;
}

}  // namespace tp
