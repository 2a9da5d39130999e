/*
 * Wraps a ccCArray of object pointers as a platform object. The array makers go through
 * autoreleaseIfInitialised, while copy and the unarchiving factory use ownedIfInitialised. Every
 * init goes through initWithCapacity, which allocates data once, and the other methods pass their
 * work to the ccArray functions on data. Object lists taken from another array are copied into an
 * ObjectList before they are walked. The class registers itself with the keyed unarchiver during
 * static initialisation, so an archive can rebuild it from its object list.
 */
#include "libs/nimbrel2d/Support/CCArray.h"

#include <cstdlib>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"

namespace nimbrel2d {

using platform::Object;

CCArray* CCArray::arrayWithCapacity(unsigned capacity) {
    auto* made = new CCArray;
    return autoreleaseIfInitialised(made, made->initWithCapacity(capacity));
}

CCArray* CCArray::arrayWithArray(const CCArray* other) {
    auto* made = new CCArray;
    return autoreleaseIfInitialised(made, made->initWithArray(other));
}

CCArray* CCArray::arrayWithNSArray(const ObjectList& objects) {
    auto* made = new CCArray;
    return autoreleaseIfInitialised(made, made->initWithNSArray(objects));
}

// A plain array starts with room for 2 objects.
bool CCArray::init() { return initWithCapacity(2); }

bool CCArray::initWithCapacity(unsigned capacity) {
    // Each array may be initialised only once: a second init call on the same object fails this
    // assertion.
    PF_ASSERT(!data, "CCArray: already initialised");
    data = ccArrayNew(capacity);
    return true;
}

bool CCArray::initWithArray(const CCArray* other) {
    PF_ASSERT(other, "Argument must be non-nil");
    // The capacity is the other array's count, so the copy fills it without growing.
    initWithCapacity(other->count());
    addObjectsFromArray(other);
    return true;
}

bool CCArray::initWithNSArray(const ObjectList& objects) {
    initWithCapacity(static_cast<unsigned>(objects.size()));
    addObjectsFromNSArray(objects);
    return true;
}

CCArray::~CCArray() { ccArrayFree(data); }

void CCArray::raiseIndexOutOfRange() const {
    platform::raise(platform::kRangeException, "index out of range in objectAtIndex(%d)",
                    static_cast<int>(data->objectCount));
}

Object* CCArray::lastObject() const {
    // An empty array gives nullptr here, whereas removeLastObject raises on one.
    return data->objectCount > 0 ? data->items[data->objectCount - 1] : nullptr;
}

Object* CCArray::randomObject() const {
    if (data->objectCount == 0) return nullptr;
    // random() returns 0 to 2^31 - 1, so r lies in [0, 1). With 3 objects and r = 0.9 the index is
    // 2.
    const double r = double(::random()) / 2147483648.0;
    unsigned index = static_cast<unsigned>(data->objectCount * r);
    // The clamp keeps the index inside the array even if rounding of count * r reaches the count.
    if (index >= data->objectCount) index = data->objectCount - 1;
    return data->items[index];
}

unsigned CCArray::indexOfObject(const Object* object) const { return ccArrayGetIndexOfObject(data, object); }

bool CCArray::containsObject(const Object* object) const { return ccArrayContainsObject(data, object); }

void CCArray::addObject(Object* object) { ccArrayAppendObject(data, object); }

void CCArray::addObjectsFromArray(const CCArray* other) {
    if (!other) return;
    // Copy the list first: adding an array to itself must not chase its own growth.
    const ObjectList objects = other->getNSArray();
    addObjectsFromNSArray(objects);
}

void CCArray::addObjectsFromNSArray(const ObjectList& objects) {
    // Room for every new object is reserved once, before the appends.
    ccArrayEnsureExtraCapacity(data, static_cast<uint32_t>(objects.size()));
    for (const auto& object : objects) ccArrayAppendObject(data, object.get());
}

void CCArray::insertObject(Object* object, unsigned index) {
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeObject(const Object* object) { ccArrayRemoveObject(data, object); }

void CCArray::removeObjectAtIndex(unsigned index) { ccArrayRemoveObjectAtIndex(data, index); }

void CCArray::removeLastObject() {
    // Removing from an empty array raises instead of computing index 0 - 1.
    if (data->objectCount == 0) platform::raise(platform::kRangeException, "no objects added");
    ccArrayRemoveObjectAtIndex(data, data->objectCount - 1);
}

void CCArray::removeObjectsInArray(const CCArray* other) {
    if (!other) return;
    // Copying first lets an array remove its own contents: the list stays whole while the array
    // shrinks.
    const ObjectList objects = other->getNSArray();
    for (const auto& object : objects) removeObject(object.get());
}

void CCArray::removeAllObjects() { ccArrayRemoveAllObjects(data); }

void CCArray::fastRemoveObjectAtIndex(unsigned index) { ccArrayFastRemoveObjectAtIndex(data, index); }

void CCArray::fastRemoveObject(const Object* object) { ccArrayFastRemoveObject(data, object); }

// Each receiver is kept alive for its own call: the call may remove it from this array.
void CCArray::makeObjectsPerformSelector(Perform selector) {
    for (unsigned i = 0; i < data->objectCount; ++i) {
        const platform::Ref<Object> receiver(data->items[i]);
        (receiver.get()->*selector)();
    }
}

void CCArray::makeObjectsPerformSelector(PerformWithObject selector, Object* argument) {
    for (unsigned i = 0; i < data->objectCount; ++i) {
        const platform::Ref<Object> receiver(data->items[i]);
        (receiver.get()->*selector)(argument);
    }
}

ObjectList CCArray::getNSArray() const { return ObjectList(begin(), end()); }

CCArray* CCArray::copy() const {
    auto* made = new CCArray;
    // The new array gets capacity equal to this count and the same objects, added through a
    // temporary ObjectList.
    return ownedIfInitialised(made, made->initWithNSArray(getNSArray()));
}

namespace {
constexpr const char* kCodingClassName = "CCArray";
constexpr const char* kObjectsKey = "nsarray";

// Unarchived arrays are rebuilt by class name, as every coded class is.
[[maybe_unused]] const bool registeredForCoding = [] {
    // Runs when this file's statics are initialised, before any archive names the class.
    platform::KeyedUnarchiver::registerClass(kCodingClassName, [](platform::KeyedUnarchiver& decoder) {
        auto* made = new CCArray;
        // adopt lets the Ref take the new array's single reference, and an array whose decoding
        // fails yields nullptr.
        return platform::Ref<Object>::adopt(ownedIfInitialised(made, made->initWithCoder(decoder)));
    });
    return true;
}();
}  // namespace

std::string CCArray::codingClassName() const { return kCodingClassName; }

void CCArray::encodeWithCoder(platform::KeyedArchiver& coder) const {
    std::vector<const platform::Coding*> objects;
    // Reserving count() slots leaves room for one entry per held object, so the loop never
    // reallocates.
    objects.reserve(count());
    // An object that cannot be coded goes in as null, which fails the archive.
    for (Object* object : *this) objects.push_back(dynamic_cast<const platform::Coding*>(object));
    coder.encodeObjects(kObjectsKey, objects);
}

bool CCArray::initWithCoder(platform::KeyedUnarchiver& decoder) {
    // Decoding goes through initWithNSArray, so the same once-only rule and sizing apply as for a
    // new array.
    return initWithNSArray(decoder.decodeObjects(kObjectsKey));
}

}  // namespace nimbrel2d
