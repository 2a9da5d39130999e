/*
 * Tests CCArray's storage and retain rules: capacity growth, one retain per slot, ordered and fast
 * removal, bounds checks that assert or raise, selector calls made while the array changes,
 * copies, and appending an array to itself. Item is a callback target that edits the array that
 * owns it. Mortal records its id when destroyed, so the order of releases can be seen. contents
 * snapshots the elements for comparison. The fixture's a, b and c each start with the one
 * reference the fixture holds.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/support/Expect.h"

namespace nimbrel2d {
namespace {

using platform::makeRef;
using platform::Object;
using platform::Ref;

class Item : public Object {
public:
    /// Removes the items after this one from `owner`, as a callback that edits the list it is called from.
    void removeFollowers() {
        while (owner->count() > owner->indexOfObject(this) + 1) owner->removeLastObject();
    }
    // Removes only the first slot holding this item.
    void removeSelf() { owner->removeObject(this); }
    void record(Object* argument) { seen = argument; }
    CCArray* owner = nullptr;
    // Not retained: only a raw pointer to the last argument seen.
    Object* seen = nullptr;
};

std::vector<Object*> contents(const CCArray* array) { return {array->begin(), array->end()}; }

class CCArrayTest : public testing::Test {
protected:
    Ref<Item> a = makeRef<Item>(), b = makeRef<Item>(), c = makeRef<Item>();
};

TEST_F(CCArrayTest, CapacityStartsAtLeastOneAndDoublesAsNeeded) {
    // A capacity of 0 is raised to 1.
    CCArray* array = CCArray::arrayWithCapacity(0);
    EXPECT_EQ(1u, array->capacity());
    for (Item* item : {a.get(), b.get(), c.get()}) array->addObject(item);
    // Three additions double the capacity 1 to 2 to 4.
    EXPECT_EQ(4u, array->capacity());
    CCArray* five = CCArray::array();
    for (int i = 0; i < 5; ++i) five->addObject(makeRef<Item>());
    array->addObjectsFromArray(five);
    EXPECT_EQ(8u, array->count());
    // Eight objects fit after one more doubling, 4 to 8.
    EXPECT_EQ(8u, array->capacity());
    // An array made with no capacity starts at 2.
    EXPECT_EQ(2u, CCArray::array()->capacity());
}

TEST_F(CCArrayTest, HoldsOneRetainPerSlotAndRemovesTheFirstOccurrence) {
    CCArray* array = CCArray::array();
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);
    // One reference from the fixture plus one for each of the two slots.
    EXPECT_EQ(3u, a->retainCount());
    array->removeObject(a);
    EXPECT_EQ((std::vector<Object*>{b, a}), contents(array));
    EXPECT_EQ(2u, a->retainCount());
    array->removeObject(c);  // not held: nothing happens
    EXPECT_EQ(2u, array->count());
    array->removeAllObjects();
    // Back to the fixture's reference alone, with no leftover retains.
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(1u, b->retainCount());
}

// Records the order in which the array lets go of its objects.
class Mortal : public Object {
public:
    Mortal(std::vector<int>& deaths, int id) : deaths_(deaths), id_(id) {}

protected:
    ~Mortal() override { deaths_.push_back(id_); }

private:
    std::vector<int>& deaths_;
    int id_;
};

TEST_F(CCArrayTest, RemoveAllReleasesFromTheLastToTheFirstAndKeepsTheSlots) {
    std::vector<int> deaths;
    CCArray* array = CCArray::arrayWithCapacity(3);
    for (int id : {1, 2, 3}) {
        auto* mortal = new Mortal(deaths, id);
        array->addObject(mortal);
        // After this the array holds each Mortal's only reference, so removing them destroys them.
        mortal->release();
    }
    array->removeAllObjects();
    EXPECT_EQ((std::vector<int>{3, 2, 1}), deaths);
    EXPECT_EQ(0u, array->count());
    // The count drops to 0, but the capacity stays at 3.
    EXPECT_EQ(3u, array->capacity());
}

TEST_F(CCArrayTest, OrderedAndFastRemovals) {
    CCArray* ordered = CCArray::arrayWithNSArray({a, b, c});
    ordered->removeObjectAtIndex(0);
    EXPECT_EQ((std::vector<Object*>{b, c}), contents(ordered));
    CCArray* fast = CCArray::arrayWithNSArray({a, b, c});
    fast->fastRemoveObjectAtIndex(0);
    // Fast removal moves the last element into the gap: removing slot 0 of {a, b, c} leaves {c,
    // b}.
    EXPECT_EQ((std::vector<Object*>{c, b}), contents(fast));
    fast->fastRemoveObject(c);
    EXPECT_EQ((std::vector<Object*>{b}), contents(fast));
}

TEST_F(CCArrayTest, InsertionAtTheCountAppendsAndBeyondItAsserts) {
    CCArray* array = CCArray::arrayWithNSArray({a, b});
    array->insertObject(c, 2);
    EXPECT_EQ((std::vector<Object*>{a, b, c}), contents(array));
    // Index 0 is within range and shifts the rest right.
    array->insertObject(c, 0);
    EXPECT_EQ((std::vector<Object*>{c, a, b, c}), contents(array));
    // 5 is past the count of 4, so it asserts.
    EXPECT_ASSERTION(array->insertObject(a, 5), "Invalid index. Out of bounds");
}

TEST_F(CCArrayTest, OutOfRangeAccessIsRefused) {
    CCArray* array = CCArray::arrayWithNSArray({a});
    EXPECT_RAISES(array->objectAtIndex(1), "NSRangeException", "index out of range in objectAtIndex(1)");
    // The reason carries the count, not the index asked for.
    EXPECT_RAISES(array->objectAtIndex(5), "NSRangeException", "index out of range in objectAtIndex(1)");
    // Removal out of range asserts, while reading out of range raises.
    EXPECT_ASSERTION(array->removeObjectAtIndex(1), "Invalid index. Out of bounds");
    EXPECT_ASSERTION(array->fastRemoveObjectAtIndex(3), "Invalid index. Out of bounds");
    array->removeLastObject();
    // Removing from an empty array raises, but the reads below return null or ccArrayNotFound
    // instead.
    EXPECT_RAISES(array->removeLastObject(), "NSRangeException", "no objects added");
    EXPECT_EQ(nullptr, array->lastObject());
    EXPECT_EQ(nullptr, array->randomObject());
    EXPECT_EQ(ccArrayNotFound, array->indexOfObject(a));
}

TEST_F(CCArrayTest, PerformSelectorRereadsTheCountEachStep) {
    CCArray* array = CCArray::arrayWithNSArray({a, b, c});
    for (Item* item : {a.get(), b.get(), c.get()}) item->owner = array;
    array->makeObjectsPerformSelector(static_cast<CCArray::Perform>(&Item::removeFollowers));
    // a's call removes b and c; the loop then sees a count of 1 and stops, so removed items get no
    // call.
    EXPECT_EQ((std::vector<Object*>{a}), contents(array));

    // The argument is passed to each element; a receives c even though c is no longer in the
    // array.
    array->makeObjectsPerformSelector(static_cast<CCArray::PerformWithObject>(&Item::record), c);
    EXPECT_EQ(c.get(), a->seen);
}

TEST_F(CCArrayTest, PerformSelectorKeepsAReceiverAliveThatRemovesItself) {
    CCArray* array = CCArray::array();
    auto* lonely = new Item;  // held by the array alone once we let go
    lonely->owner = array;
    array->addObject(lonely);
    lonely->release();
    // removeSelf drops the last reference to the item during its own call; the test passes only if
    // that call completes and the array ends empty.
    array->makeObjectsPerformSelector(static_cast<CCArray::Perform>(&Item::removeSelf));
    EXPECT_EQ(0u, array->count());
}

TEST_F(CCArrayTest, CopiesShareTheObjectsAndAddingToItselfDoublesOnce) {
    CCArray* array = CCArray::arrayWithNSArray({a, b});
    // adopt takes over the reference copy() returns; each element gains one retain, so a's count
    // is 3: fixture, array and copy.
    Ref<CCArray> copy = Ref<CCArray>::adopt(array->copy());
    EXPECT_EQ(contents(array), contents(copy));
    EXPECT_EQ(3u, a->retainCount());
    // Only the two elements held before the call are appended, once.
    array->addObjectsFromArray(array);
    EXPECT_EQ((std::vector<Object*>{a, b, a, b}), contents(array));
    CCArray* withoutB = CCArray::arrayWithArray(array);
    withoutB->removeObjectsInArray(CCArray::arrayWithNSArray({b, b}));
    // Both slots holding b go, and both a slots stay.
    EXPECT_EQ((std::vector<Object*>{a, a}), contents(withoutB));
}

TEST_F(CCArrayTest, RandomObjectPicksAHeldObject) {
    CCArray* array = CCArray::arrayWithNSArray({a, b, c});
    // Twenty draws from three elements: each must be one of them, never null.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(array->containsObject(array->randomObject()));
}

}  // namespace
}  // namespace nimbrel2d
