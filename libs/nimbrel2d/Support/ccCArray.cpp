/*
 * Implements the retained-pointer array. Each occupied slot holds one retain, taken on insertion
 * and given back on removal. The storage grows by doubling through realloc. Lookups are linear
 * scans by pointer. Ordered removal shifts the tail down, while fast removal moves the last
 * element into the hole. ccArrayFree releases whatever is still held before freeing the storage.
 */
#include "libs/nimbrel2d/Support/ccCArray.h"

#include <cstdlib>
#include <cstring>

#include "platform/foundation/Assert.h"

namespace nimbrel2d {

using platform::Object;

ccCArray* ccArrayNew(uint32_t capacity) {
    // A capacity of 0 is raised to 1 because the doubling loop at 750 could never grow from zero
    // slots.
    if (capacity == 0) capacity = 1;
    auto* array = new ccCArray;
    array->slotCount = capacity;
    array->items = static_cast<Object**>(std::calloc(capacity, sizeof(Object*)));
    PF_ASSERT(array->items, "Out of memory");
    return array;
}

void ccArrayFree(ccCArray* array) {
    if (!array) return;
    ccArrayRemoveAllObjects(array);
    std::free(array->items);
    delete array;
}

void ccArrayEnsureExtraCapacity(ccCArray* array, uint32_t extra) {
    // The sum is taken in 64 bits so objectCount + extra cannot wrap. For example, 4 slots, 4
    // objects and extra 1 give needed 5, and the loop doubles to 8 slots.
    const uint64_t needed = uint64_t(array->objectCount) + extra;
    if (array->slotCount >= needed) return;
    uint64_t slots = array->slotCount;
    while (slots < needed) slots *= 2;
    // Doubling can pass the 32-bit range, so this check comes before the narrowing at 755.
    PF_ASSERT(slots <= UINT32_MAX, "Out of memory");
    auto* items = static_cast<Object**>(std::realloc(array->items, slots * sizeof(Object*)));
    PF_ASSERT(items, "Out of memory");
    array->items = items;
    array->slotCount = static_cast<uint32_t>(slots);
}

void ccArrayAppendObject(ccCArray* array, Object* object) {
    PF_ASSERT(object, "Argument must be non-nil");
    ccArrayEnsureExtraCapacity(array, 1);
    array->items[array->objectCount++] = object->retain();
}

void ccArrayInsertObjectAtIndex(ccCArray* array, Object* object, uint32_t index) {
    PF_ASSERT(index <= array->objectCount, "Invalid index. Out of bounds");
    PF_ASSERT(object, "Argument must be non-nil");
    ccArrayEnsureExtraCapacity(array, 1);
    // memmove is used because the source and destination ranges overlap.
    const uint32_t tail = array->objectCount - index;
    if (tail > 0) std::memmove(&array->items[index + 1], &array->items[index], tail * sizeof(Object*));
    array->items[index] = object->retain();
    array->objectCount++;
}

uint32_t ccArrayGetIndexOfObject(const ccCArray* array, const Object* object) {
    for (uint32_t i = 0; i < array->objectCount; ++i)
        if (array->items[i] == object) return i;
    return ccArrayNotFound;
}

bool ccArrayContainsObject(const ccCArray* array, const Object* object) {
    return ccArrayGetIndexOfObject(array, object) != ccArrayNotFound;
}

void ccArrayRemoveObjectAtIndex(ccCArray* array, uint32_t index) {
    PF_ASSERT(index < array->objectCount, "Invalid index. Out of bounds");
    Object* removed = array->items[index];
    // The count drops before the tail is measured. For example, count 5 and index 1 give count 4
    // and tail 3, so items 2–4 move to slots 1–3.
    array->objectCount--;
    const uint32_t tail = array->objectCount - index;
    if (tail > 0) std::memmove(&array->items[index], &array->items[index + 1], tail * sizeof(Object*));
    // Release last: the object's destruction may reach back into this array.
    removed->release();
}

void ccArrayFastRemoveObjectAtIndex(ccCArray* array, uint32_t index) {
    PF_ASSERT(index < array->objectCount, "Invalid index. Out of bounds");
    Object* removed = array->items[index];
    const uint32_t last = --array->objectCount;
    // When index is the last slot, this copies the slot onto itself. The release still comes only
    // after the array is consistent.
    array->items[index] = array->items[last];
    removed->release();
}

void ccArrayRemoveObject(ccCArray* array, const Object* object) {
    const uint32_t index = ccArrayGetIndexOfObject(array, object);
    if (index != ccArrayNotFound) ccArrayRemoveObjectAtIndex(array, index);
}

void ccArrayFastRemoveObject(ccCArray* array, const Object* object) {
    const uint32_t index = ccArrayGetIndexOfObject(array, object);
    if (index != ccArrayNotFound) ccArrayFastRemoveObjectAtIndex(array, index);
}

// Each slot leaves the count before its release, so code reached from a release sees only the
// objects still held.
void ccArrayRemoveAllObjects(ccCArray* array) {
    while (array->objectCount > 0) array->items[--array->objectCount]->release();
}

}  // namespace nimbrel2d
