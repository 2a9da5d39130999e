#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform {

/// Owning handle: holds one retain of its object for as long as it points at it.
/// Built from a raw pointer it retains (the pointer's owner keeps its own reference);
/// Ref<T>::adopt takes over a reference the caller already owns (a fresh `new T`).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
    noexcept : object_(other.leak()) {}

    ~Ref() { reset(); }

    static Ref adopt(T* owned) {
        static_assert(SaysWhichFactory<T>,
                      "this class inherits a class factory: add PF_FACTORY or PF_NO_FACTORY");
        Ref ref;
        ref.object_ = owned;
        return ref;
    }

    Ref& operator=(const Ref& other) {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(T* object) {
        Ref(object).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        if (object_) std::exchange(object_, nullptr)->release();
    }
    /// Gives up the handle's reference without releasing it.
    T* leak() { return std::exchange(object_, nullptr); }
    void swap(Ref& other) noexcept { std::swap(object_, other.object_); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }

private:
    T* object_ = nullptr;
};

/// Allocates and owns a new object: the handle holds the creation reference.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace platform
