#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tp {

template <class K, class V>
class OrderedMap;

// One key and its value inside an OrderedMap. The key is read-only: key() is const, the
// structured binding `auto& [key, value]` gives a const key, and entries cannot be assigned,
// so iteration can change values but never keys or the order.
template <class K, class V>
class OrderedMapEntry {
public:
    OrderedMapEntry(const K& key, V value) : key_(key), value_(std::move(value)) {}
    OrderedMapEntry(const OrderedMapEntry&) = default;
    OrderedMapEntry(OrderedMapEntry&&) noexcept(
        std::is_nothrow_move_constructible_v<K>&& std::is_nothrow_move_constructible_v<V>) =
        default;
    OrderedMapEntry& operator=(const OrderedMapEntry&) = delete;
    OrderedMapEntry& operator=(OrderedMapEntry&&) = delete;
    ~OrderedMapEntry() = default;

    [[nodiscard]] const K& key() const { return key_; }
    [[nodiscard]] V& value() { return value_; }
    [[nodiscard]] const V& value() const { return value_; }

    // Structured bindings: element 0 is the key (always const), element 1 the value.
    template <std::size_t I>
    [[nodiscard]] auto& get() {
        static_assert(I < 2, "an OrderedMap entry has two elements: key and value");
        if constexpr (I == 0) {
            return std::as_const(key_);
        } else {
            return value_;
        }
    }
    template <std::size_t I>
    [[nodiscard]] const auto& get() const {
        static_assert(I < 2, "an OrderedMap entry has two elements: key and value");
        if constexpr (I == 0) {
            return key_;
        } else {
            return value_;
        }
    }

private:
    friend class OrderedMap<K, V>;

    // Only the map moves entries over each other, to close the gap left by an erase.
    void MoveFrom(OrderedMapEntry&& other) {
        key_ = std::move(other.key_);
        value_ = std::move(other.value_);
    }

    K key_;
    V value_;
};

// A map that enumerates in insertion order. The order is behaviour in the game (ties and bar
// assignment follow it), so it is kept exactly: Insert and operator[] append, Erase closes the
// gap without reordering the rest, and re-adding an erased key puts it at the end.
// Maps here are small (a handful of colours, pools of a few hundred), so lookups are linear.
// Storage only grows: after reserve(n), erasing and re-adding entries never allocates while
// size() <= n. Erasing or inserting invalidates iterators and pointers from Find.
template <class K, class V>
class OrderedMap {
public:
    using Entry = OrderedMapEntry<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap&) = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        // Entries cannot be assigned, so they are rebuilt; the storage is kept, and copying a
        // map no larger than the capacity allocates nothing (when keys and values do not).
        if (this != &other) {
            entries_.clear();
            entries_.reserve(other.entries_.size());
            for (const Entry& entry : other.entries_) entries_.emplace_back(entry);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;
    ~OrderedMap() = default;

    [[nodiscard]] bool Contains(const K& key) const { return IndexOf(key) < entries_.size(); }

    // nullptr when the key is absent.
    [[nodiscard]] V* Find(const K& key) {
        const std::size_t i = IndexOf(key);
        return i < entries_.size() ? &entries_[i].value_ : nullptr;
    }
    [[nodiscard]] const V* Find(const K& key) const {
        const std::size_t i = IndexOf(key);
        return i < entries_.size() ? &entries_[i].value_ : nullptr;
    }

    // The key must be present; an absent key stops the program.
    [[nodiscard]] V& At(const K& key) {
        V* value = Find(key);
        if (value == nullptr) DieOnMissingKey();
        return *value;
    }
    [[nodiscard]] const V& At(const K& key) const {
        const V* value = Find(key);
        if (value == nullptr) DieOnMissingKey();
        return *value;
    }

    // Appends the entry. An existing key is left as it is (value and place) and false returned.
    bool Insert(const K& key, V value) {
        if (Contains(key)) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    // The value of the key, appending a value-initialised one when the key is absent.
    V& operator[](const K& key) {
        const std::size_t i = IndexOf(key);
        if (i < entries_.size()) return entries_[i].value_;
        return entries_.emplace_back(key, V{}).value_;
    }

    // Removes the key, keeping the order of the others. False when the key is absent.
    bool Erase(const K& key) {
        const std::size_t i = IndexOf(key);
        if (i >= entries_.size()) return false;
        for (std::size_t j = i; j + 1 < entries_.size(); ++j) {
            entries_[j].MoveFrom(std::move(entries_[j + 1]));
        }
        entries_.pop_back();
        return true;
    }

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    // Removes every entry and keeps the storage.
    void clear() { entries_.clear(); }
    void reserve(std::size_t capacity) { entries_.reserve(capacity); }
    [[nodiscard]] std::size_t capacity() const { return entries_.capacity(); }

    // Entries in insertion order.
    [[nodiscard]] iterator begin() { return entries_.begin(); }
    [[nodiscard]] iterator end() { return entries_.end(); }
    [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
    [[nodiscard]] const_iterator end() const { return entries_.end(); }
    [[nodiscard]] const_iterator cbegin() const { return entries_.cbegin(); }
    [[nodiscard]] const_iterator cend() const { return entries_.cend(); }

    // A copy of the keys in insertion order; later changes of the map do not show in it.
    [[nodiscard]] std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(entries_.size());
        for (const Entry& entry : entries_) keys.push_back(entry.key_);
        return keys;
    }

private:
    // entries_.size() when absent.
    [[nodiscard]] std::size_t IndexOf(const K& key) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key_ == key) return i;
        }
        return entries_.size();
    }

    [[noreturn]] static void DieOnMissingKey() {
        std::fprintf(stderr,
                     "OrderedMap::At: the key is not in the map; check Contains() or use Find() "
                     "for keys that may be absent\n");
        std::abort();
    }

    std::vector<Entry> entries_;
};

}  // namespace tp

// Tuple protocol, so that `for (auto& [key, value] : map)` works.
template <class K, class V>
struct std::tuple_size<tp::OrderedMapEntry<K, V>> : std::integral_constant<std::size_t, 2> {};

template <class K, class V>
struct std::tuple_element<0, tp::OrderedMapEntry<K, V>> {
    using type = const K;
};

template <class K, class V>
struct std::tuple_element<1, tp::OrderedMapEntry<K, V>> {
    using type = V;
};
