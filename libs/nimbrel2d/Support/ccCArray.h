#pragma once

#include <cstdint>

#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// A growable array of retained object references, compared by identity. The storage starts at the
/// requested capacity (at least 1), doubles when an addition would not fit, and never shrinks.
/// Slots below objectCount each hold one retain; the same object may be held more than once.
struct ccCArray {
    uint32_t objectCount = 0;
    uint32_t slotCount = 0;
    platform::Object** items = nullptr;
};

inline constexpr uint32_t ccArrayNotFound = 2147483647u;

ccCArray* ccArrayNew(uint32_t capacity);
/// Releases every object and frees the storage and the record.
void ccArrayFree(ccCArray* array);

void ccArrayEnsureExtraCapacity(ccCArray* array, uint32_t extra);
/// Appends with a retain; ensures the room first.
void ccArrayAppendObject(ccCArray* array, platform::Object* object);
/// Inserts with a retain at index <= objectCount, shifting the tail up.
void ccArrayInsertObjectAtIndex(ccCArray* array, platform::Object* object, uint32_t index);

uint32_t ccArrayGetIndexOfObject(const ccCArray* array, const platform::Object* object);
bool ccArrayContainsObject(const ccCArray* array, const platform::Object* object);

/// Ordered removal: releases the object and shifts the tail down. The index must be below the count.
void ccArrayRemoveObjectAtIndex(ccCArray* array, uint32_t index);
/// Unordered removal in constant time: the last object moves into the hole.
void ccArrayFastRemoveObjectAtIndex(ccCArray* array, uint32_t index);
/// Removes the first slot holding the object, if any (ordered / unordered).
void ccArrayRemoveObject(ccCArray* array, const platform::Object* object);
void ccArrayFastRemoveObject(ccCArray* array, const platform::Object* object);
/// Releases from the last object to the first; the slots stay allocated.
void ccArrayRemoveAllObjects(ccCArray* array);

}  // namespace nimbrel2d
