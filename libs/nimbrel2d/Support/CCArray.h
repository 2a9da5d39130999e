#pragma once

#include <vector>

#include "libs/nimbrel2d/Support/ccCArray.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// The platform's plain object list (what the Objective-C side calls an NSArray): holds a retain on each.
using ObjectList = std::vector<platform::Ref<platform::Object>>;

/// An ordered array of retained objects, compared by identity, built for per-frame scans without
/// allocation. Node children and batch descendants live in one. Iterating with range-for hands out
/// the storage directly: the array must not change during such a loop.
class CCArray : public platform::Object, public platform::Coding {
public:
    using Perform = void (platform::Object::*)();
    using PerformWithObject = void (platform::Object::*)(platform::Object*);

    PF_FACTORY(CCArray, array);
    static CCArray* arrayWithCapacity(unsigned capacity);
    static CCArray* arrayWithArray(const CCArray* other);
    static CCArray* arrayWithNSArray(const ObjectList& objects);

    [[nodiscard]] bool init();
    bool initWithCapacity(unsigned capacity);
    bool initWithArray(const CCArray* other);
    bool initWithNSArray(const ObjectList& objects);

    unsigned count() const { return data->objectCount; }
    unsigned capacity() const { return data->slotCount; }
    /// Raises NSRangeException for an index at or past the count. Inline: scans index every frame.
    platform::Object* objectAtIndex(unsigned index) const {
        if (index >= data->objectCount) [[unlikely]]
            raiseIndexOutOfRange();
        return data->items[index];
    }
    platform::Object* lastObject() const;
    platform::Object* randomObject() const;
    /// ccArrayNotFound when absent.
    unsigned indexOfObject(const platform::Object* object) const;
    bool containsObject(const platform::Object* object) const;

    void addObject(platform::Object* object);
    void addObjectsFromArray(const CCArray* other);
    void addObjectsFromNSArray(const ObjectList& objects);
    void insertObject(platform::Object* object, unsigned index);

    void removeObject(const platform::Object* object);
    void removeObjectAtIndex(unsigned index);
    void removeLastObject();
    void removeObjectsInArray(const CCArray* other);
    void removeAllObjects();
    void fastRemoveObjectAtIndex(unsigned index);
    void fastRemoveObject(const platform::Object* object);

    /// Sends the method to each object in order; the count is read again before every step, so
    /// objects removed by the calls are not visited.
    void makeObjectsPerformSelector(Perform selector);
    void makeObjectsPerformSelector(PerformWithObject selector, platform::Object* argument);

    ObjectList getNSArray() const;
    /// A new array (owned by the caller) sharing the same objects, each retained once more.
    CCArray* copy() const;

    /// Archived as the list of its objects under "nsarray", registered for unarchiving as "CCArray".
    /// Every object held must be codable: one that is not makes the whole archive fail.
    std::string codingClassName() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    [[nodiscard]] bool initWithCoder(platform::KeyedUnarchiver& decoder);

    platform::Object* const* begin() const { return data->items; }
    platform::Object* const* end() const { return data->items + data->objectCount; }

protected:
    ~CCArray() override;

private:
    [[noreturn]] void raiseIndexOutOfRange() const;

    ccCArray* data = nullptr;
};

}  // namespace nimbrel2d
