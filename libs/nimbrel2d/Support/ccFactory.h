#pragma once

#include <utility>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// A class factory's body: a new T handed to `init` (which returns whether it initialised), then
/// autoreleased, or nullptr when init refused. A failed assertion inside init releases the object.
template <class T, class Init>
T* ccAutoreleasedIfInitialised(Init&& init) {
    auto object = platform::makeRef<T>();
    if (!std::forward<Init>(init)(*object)) return nullptr;
    return platform::autoreleased(object.leak());
}

}  // namespace nimbrel2d
