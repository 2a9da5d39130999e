#pragma once

#include <atomic>
#include <string>

namespace platform {

/// Root of every reference-counted object. A new object is owned by its creator (count 1);
/// retain/release move the count, autorelease hands one release to the current pool, and the
/// object is destroyed when the count reaches 0. The count is atomic because loader and network
/// threads hand objects to the main thread.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Object* retain();
    void release();
    Object* autorelease();
    unsigned retainCount() const;

    /// Demangled name of the dynamic class, for descriptions and logs.
    std::string className() const;
    /// "<ClassName = 0x%08X>" unless a class says more.
    virtual std::string description() const;

protected:
    virtual ~Object();

private:
    std::atomic<unsigned> retainCount_{1};
};

/// Type-preserving forms of retain and autorelease; both accept nullptr.
template <class T>
T* retained(T* object) {
    if (object) object->retain();
    return object;
}

template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

/// Releases and clears a raw owning pointer (for the few places that keep one by hand).
template <class T>
void releaseAndClear(T*& object) {
    if (object) object->release();
    object = nullptr;
}

/// Ends two-phase construction for a class factory: an object whose init refused is released and
/// nullptr comes back; otherwise the object is handed to the current autorelease pool.
template <class T>
T* autoreleaseIfInitialised(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// The same for an owning initialiser (alloc + init): the caller owns the result.
template <class T>
T* ownedIfInitialised(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    return object;
}

}  // namespace platform
