/*
 * Pins down a map that finds values by key yet enumerates them in insertion order. Many cases
 * build a map with MakeMap, which gives key 5 the value "v5", change it, and compare Keys() or
 * Contents() with an ordered list, so a wrong order fails as surely as a wrong entry. The storage
 * cases compare the address of the first entry and the capacity before and after.
 */
#include "shared/OrderedMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared/PlayerColor.h"

namespace tp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using Map = OrderedMap<int, std::string>;

// Keys must stay read-only through every way of reaching an entry.
static_assert(std::is_const_v<std::tuple_element_t<0, Map::Entry>>);
static_assert(!std::is_assignable_v<decltype(std::declval<Map::iterator>()->key()), int>);
// Assigning a whole entry would overwrite its key along with its value, so both copy and move
// assignment are ruled out.
static_assert(!std::is_assignable_v<Map::Entry&, const Map::Entry&>);
static_assert(!std::is_assignable_v<Map::Entry&, Map::Entry&&>);
// The value has to stay writable; this also shows that the checks above don't hold merely because
// nothing can be assigned.
static_assert(std::is_assignable_v<decltype(std::declval<Map::iterator>()->value()), std::string>);

std::vector<std::pair<int, std::string>> Contents(const Map& map) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [key, value] : map) out.emplace_back(key, value);
    return out;
}

// The keys must be distinct: a repeated one is refused by Insert, and the result is not looked at
// here.
Map MakeMap(const std::vector<int>& keys) {
    Map map;
    for (const int key : keys) map.Insert(key, "v" + std::to_string(key));
    return map;
}

TEST(OrderedMap, EnumeratesInInsertionOrderNotKeyOrder) {
    // Sorted order would be -2, 1, 3, 5, so a map ordered by key cannot pass.
    const Map map = MakeMap({5, 1, 3, -2});
    EXPECT_THAT(map.Keys(), ElementsAre(5, 1, 3, -2));
    EXPECT_THAT(Contents(map),
                ElementsAre(Pair(5, "v5"), Pair(1, "v1"), Pair(3, "v3"), Pair(-2, "v-2")));
    EXPECT_EQ(map.size(), 4U);
    EXPECT_FALSE(map.empty());
}

TEST(OrderedMap, DuplicateInsertIsRefusedAndChangesNothing) {
    Map map = MakeMap({5, 1, 3});
    EXPECT_FALSE(map.Insert(1, "other"));
    EXPECT_FALSE(map.Insert(5, "other"));
    EXPECT_THAT(Contents(map), ElementsAre(Pair(5, "v5"), Pair(1, "v1"), Pair(3, "v3")));
    EXPECT_TRUE(map.Insert(7, "v7"));
    EXPECT_THAT(map.Keys(), ElementsAre(5, 1, 3, 7));
}

TEST(OrderedMap, SubscriptAppendsAbsentKeyAndKeepsPresentOneInPlace) {
    Map map = MakeMap({5, 1});
    // An absent key starts from an empty string, so appending to it leaves just "new".
    map[9] += "new";
    map[5] += "!";
    EXPECT_THAT(Contents(map), ElementsAre(Pair(5, "v5!"), Pair(1, "v1"), Pair(9, "new")));

    OrderedMap<PlayerColor, float> progress;
    // The first use must start from zero, not from an unset float: BLUE goes 0, 2, 2.5, and keeps
    // its place ahead of ORANGE.
    progress[PlayerColor::BLUE] += 2.0f;
    progress[PlayerColor::ORANGE] += 1.0f;
    progress[PlayerColor::BLUE] += 0.5f;
    EXPECT_THAT(progress.Keys(), ElementsAre(PlayerColor::BLUE, PlayerColor::ORANGE));
    EXPECT_FLOAT_EQ(progress.At(PlayerColor::BLUE), 2.5f);
    EXPECT_FLOAT_EQ(progress.At(PlayerColor::ORANGE), 1.0f);
}

TEST(OrderedMap, EraseKeepsTheOrderOfTheRest) {
    struct Case {
        int erased;
        std::vector<int> expected;
    };
    // Erases the first, second, third and last entry in turn, each from a fresh map, since the
    // number of entries left to shift differs.
    const Case cases[] = {
        {5, {1, 3, 8}},
        {1, {5, 3, 8}},
        {3, {5, 1, 8}},
        {8, {5, 1, 3}},
    };
    for (const Case& c : cases) {
        Map map = MakeMap({5, 1, 3, 8});
        EXPECT_TRUE(map.Erase(c.erased)) << c.erased;
        EXPECT_EQ(map.Keys(), c.expected) << "erased " << c.erased;
        EXPECT_FALSE(map.Contains(c.erased));
        // Every remaining key still finds its own value after the shift.
        for (const int key : c.expected) {
            ASSERT_NE(map.Find(key), nullptr) << key;
            EXPECT_EQ(*map.Find(key), "v" + std::to_string(key));
        }
    }
}

TEST(OrderedMap, ErasingAnAbsentKeyChangesNothing) {
    Map map = MakeMap({5, 1});
    EXPECT_FALSE(map.Erase(2));
    EXPECT_THAT(map.Keys(), ElementsAre(5, 1));
    Map empty;
    EXPECT_FALSE(empty.Erase(0));
}

TEST(OrderedMap, ReinsertedKeyGoesToTheEnd) {
    // The order goes 5 1 3, then 1 3 5 after the first erase and insert, then 3 5 1 after the
    // second, so Insert and operator[] both append a key that was erased.
    Map map = MakeMap({5, 1, 3});
    EXPECT_TRUE(map.Erase(5));
    EXPECT_TRUE(map.Insert(5, "again"));
    map.Erase(1);
    map[1] = "back";
    EXPECT_THAT(Contents(map), ElementsAre(Pair(3, "v3"), Pair(5, "again"), Pair(1, "back")));
}

TEST(OrderedMap, FindAndAtReachTheStoredValue) {
    Map map = MakeMap({4, 2});
    EXPECT_EQ(map.Find(3), nullptr);
    ASSERT_NE(map.Find(2), nullptr);
    *map.Find(2) = "changed";
    map.At(4) = "also";
    // Reads through a const reference to cover the const overloads, which must see what was
    // written through Find and At.
    const Map& view = map;
    ASSERT_NE(view.Find(2), nullptr);
    EXPECT_EQ(*view.Find(2), "changed");
    EXPECT_EQ(view.At(4), "also");
    EXPECT_EQ(view.Find(7), nullptr);
    EXPECT_TRUE(view.Contains(4));
    EXPECT_FALSE(view.Contains(7));
}

// EXPECT_DEATH runs its statement in a child process, so the map is still usable for the second
// check, which covers the const overload.
TEST(OrderedMapDeathTest, AtWithAnAbsentKeyStopsWithAMessage) {
    Map map = MakeMap({1});
    EXPECT_DEATH((void)map.At(2), "OrderedMap::At: the key is not in the map");
    const Map& view = map;
    EXPECT_DEATH((void)view.At(2), "OrderedMap::At: the key is not in the map");
}

TEST(OrderedMap, IterationChangesValuesInOrder) {
    Map map = MakeMap({2, 9, 4});
    int visit = 0;
    // Key 9 is visited second, so its value grows from "v9" to "v9#1" here and to "v9#1/9" in the
    // next loop.
    for (auto& [key, value] : map) value += "#" + std::to_string(visit++);
    for (auto& entry : map) entry.value() += "/" + std::to_string(entry.key());
    EXPECT_THAT(Contents(map),
                ElementsAre(Pair(2, "v2#0/2"), Pair(9, "v9#1/9"), Pair(4, "v4#2/4")));
    // A by-value binding is a copy: the map keeps its values.
    for (auto [key, value] : map) value = "lost";
    EXPECT_EQ(map.At(9), "v9#1/9");
}

TEST(OrderedMap, KeysIsASnapshot) {
    Map map = MakeMap({1, 2});
    // Had Keys() returned a view of the map, this would read 2, 3 after the changes below.
    const std::vector<int> keys = map.Keys();
    map.Erase(1);
    map.Insert(3, "v3");
    EXPECT_THAT(keys, ElementsAre(1, 2));
    EXPECT_THAT(map.Keys(), ElementsAre(2, 3));
}

TEST(OrderedMap, ClearEmptiesAndTheMapStaysUsable) {
    Map map = MakeMap({1, 2, 3});
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.size(), 0U);
    EXPECT_THAT(map.Keys(), IsEmpty());
    EXPECT_FALSE(map.Contains(1));
    // Key 2 was in the map before the clear; a leftover trace of it would make this insert fail.
    EXPECT_TRUE(map.Insert(2, "x"));
    EXPECT_THAT(Contents(map), ElementsAre(Pair(2, "x")));
}

TEST(OrderedMap, ErasingAndReaddingAfterReserveKeepsTheSameStorage) {
    OrderedMap<int, int> map;
    map.reserve(8);
    for (int key = 0; key < 8; ++key) map.Insert(key, key);
    // The address of the first entry stands for the whole buffer: if the entries moved to a new
    // one, it would change.
    const auto* storage = &*map.begin();
    const std::size_t capacity = map.capacity();
    // Rotate every key through erase and re-add, in an order that shifts from all positions.
    for (int round = 0; round < 40; ++round) {
        // 3 and 8 share no factor, so the keys come round as 0, 3, 6, 1, 4, 7, 2, 5, and 40 rounds
        // take each of them five times.
        const int key = (round * 3) % 8;
        // Erasing before inserting keeps the map at eight entries or fewer, within what was
        // reserved.
        ASSERT_TRUE(map.Erase(key));
        ASSERT_TRUE(map.Insert(key, round));
        ASSERT_EQ(&*map.begin(), storage) << "round " << round;
    }
    map.clear();
    for (int key = 0; key < 8; ++key) map[key] = key;
    EXPECT_EQ(&*map.begin(), storage);
    EXPECT_EQ(map.capacity(), capacity);
}

TEST(OrderedMap, CopiesKeepOrderAndAreIndependent) {
    Map original = MakeMap({3, 1, 2});
    Map copy(original);
    Map assigned = MakeMap({9});
    assigned = original;
    // Changes the original only after both copies exist; entries shared with it would show up in
    // them as a missing 1 or an extra 7.
    original.Erase(1);
    original[7] = "v7";
    EXPECT_THAT(copy.Keys(), ElementsAre(3, 1, 2));
    EXPECT_THAT(Contents(assigned), ElementsAre(Pair(3, "v3"), Pair(1, "v1"), Pair(2, "v2")));
    Map moved(std::move(copy));
    EXPECT_THAT(moved.Keys(), ElementsAre(3, 1, 2));
    assigned = std::move(moved);
    EXPECT_THAT(assigned.Keys(), ElementsAre(3, 1, 2));
}

TEST(OrderedMap, AssigningANoLargerMapKeepsTheStorage) {
    Map target;
    target.reserve(8);
    target.Insert(5, "v5");
    const auto* storage = &*target.begin();
    const Map source = MakeMap({3, 1, 2});
    // Three entries fit in the eight reserved, so the buffer is reused, while the old key 5 must
    // be gone.
    target = source;
    EXPECT_EQ(&*target.begin(), storage);
    EXPECT_EQ(target.capacity(), 8u);
    EXPECT_THAT(Contents(target), ElementsAre(Pair(3, "v3"), Pair(1, "v1"), Pair(2, "v2")));
    // An assignment that cleared the target before reading the source would leave the map empty
    // here.
    const Map& same = target;
    target = same;  // assigning a map to itself keeps its entries
    EXPECT_THAT(target.Keys(), ElementsAre(3, 1, 2));
    const Map none;
    // Even an empty source gives no storage back: the size drops to 0 and the capacity stays 8.
    target = none;
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(target.capacity(), 8u);
}

TEST(OrderedMap, HoldsMoveOnlyValues) {
    // A unique_ptr cannot be copied, so this compiles only if the operations used here move values
    // or leave them in place.
    OrderedMap<std::string, std::unique_ptr<int>> map;
    EXPECT_TRUE(map.Insert("a", std::make_unique<int>(1)));
    EXPECT_TRUE(map.Insert("b", std::make_unique<int>(2)));
    EXPECT_TRUE(map.Insert("c", std::make_unique<int>(3)));
    EXPECT_FALSE(map.Insert("b", std::make_unique<int>(20)));
    // Removing the first entry makes the others close up, and each pointer has to travel with its
    // key.
    EXPECT_TRUE(map.Erase("a"));
    ASSERT_NE(map.Find("b"), nullptr);
    // Find returns a pointer to the stored unique_ptr, so the two levels are checked separately
    // before both are dereferenced.
    ASSERT_NE(*map.Find("b"), nullptr);
    EXPECT_EQ(**map.Find("b"), 2);
    EXPECT_EQ(*map.At("c"), 3);
    EXPECT_THAT(map.Keys(), ElementsAre("b", "c"));
}

}  // namespace
}  // namespace tp
