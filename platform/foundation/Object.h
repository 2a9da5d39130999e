#pragma once

// Who owns a result. One spelling for each way an object is handed over:
//
// | call                                      | the caller gets                  | the caller then        |
// |-------------------------------------------|----------------------------------|------------------------|
// | `X::node()`, `X::actionWith...()`, every  | an autoreleased object: alive    | keeps it in a `Ref<X>` |
// |   other class factory (`PF_FACTORY`)      |   until the pool drains          |   to hold on to it     |
// | `copy()`, `newContext()`, any `new...()`, | an owned object (count 1 is the  | `Ref<X>::adopt(...)`   |
// |   `ownedIfInitialised(...)`               |   caller's)                      |   takes it over        |
// | `makeRef<X>(...)`                         | a `Ref<X>` holding the new object| nothing more           |
// | accessors (`parent()`, `children()`,      | a borrowed pointer: alive while  | retains (`Ref<X>`) to  |
// |   `textureForKey()`, `view()` ...)        |   its holder keeps it            |   keep it longer       |
//
// Raw pointers never own. A `Ref<X>` built from a raw pointer retains it; `Ref<X>::adopt` does not.

#include <atomic>
#include <string>
#include <type_traits>

namespace platform {

/// Root of every reference-counted object. A new object is owned by its creator (count 1);
/// retain/release move the count, autorelease hands one release to the current pool, and the
/// object is destroyed when the count reaches 0. The count is atomic because loader and network
/// threads hand objects to the main thread.
/// Threads: retain, release and retainCount are safe from any thread; autorelease goes to the
/// calling thread's pool.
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

/// True unless T inherits a class factory without saying which one it has (see PF_FACTORY).
template <class T>
concept SaysWhichFactory = !requires {
    typename T::FactoryClass;
}
|| std::is_same_v<typename T::FactoryClass, T>;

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
    static_assert(SaysWhichFactory<T>,
                  "this class inherits a class factory: add PF_FACTORY or PF_NO_FACTORY");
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
    static_assert(SaysWhichFactory<T>,
                  "this class inherits a class factory: add PF_FACTORY or PF_NO_FACTORY");
    if (!initialised) {
        object->release();
        return nullptr;
    }
    return object;
}

}  // namespace platform

/// Class factories are statics, and a static is inherited: `Sub::node()` on a subclass that says
/// nothing would build the base class. So a class whose bases have a plain class factory says, in
/// one line, which it has: PF_FACTORY(Self, node) its own (a new Self with init(), autoreleased), or
/// PF_NO_FACTORY(Self, node) none, which hides every inherited factory of that name so the compiler
/// refuses the call. The line also marks the class, and the construction helpers
/// (autoreleaseIfInitialised, ownedIfInitialised, makeRef, Ref::adopt) refuse to build a subclass
/// that left it out.
#define PF_FACTORY(Self, factory)                                        \
    using FactoryClass = Self;                                           \
    static Self* factory() {                                             \
        Self* made = new Self;                                           \
        return ::platform::autoreleaseIfInitialised(made, made->init()); \
    }
#define PF_NO_FACTORY(Self, factory)            \
    using FactoryClass [[maybe_unused]] = Self; \
    static void factory() = delete
