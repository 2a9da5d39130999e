/*
 * Implements the atomic reference count and the name used in descriptions. The count starts at 1,
 * release deletes the object when the count drops from 1 to 0, and className demangles the RTTI
 * name and strips its namespace.
 */
#include "platform/foundation/Object.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/foundation/Assert.h"
#include "platform/foundation/AutoreleasePool.h"

namespace platform {

Object::~Object() = default;

Object* Object::retain() {
    retainCount_.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void Object::release() {
    // fetch_sub returns the count before the decrement. acq_rel makes other threads' earlier
    // writes visible to whichever thread deletes the object.
    const unsigned before = retainCount_.fetch_sub(1, std::memory_order_acq_rel);
    PF_ASSERT(before > 0, "release of an object that was already freed");
    if (before == 1) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::addObject(this);
    return this;
}

unsigned Object::retainCount() const { return retainCount_.load(std::memory_order_acquire); }

std::string Object::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. When it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Descriptions show the bare class name, as the original classes had no namespaces.
    const auto colon = name.rfind("::");
    // Keeps only what follows the last "::", so platform::Sprite becomes Sprite.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Object::description() const {
    return format("<%s = 0x%08X>", className().c_str(),
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

}  // namespace platform
