#pragma once

#include <cstddef>

namespace nimbrel2d {

/// How many entries ahead of the one being run a walk starts loading: far enough to cover a miss to
/// memory of a few hundred cycles, near enough that what it loads is still cached when its turn comes.
constexpr std::size_t kPrefetchAhead = 8;

/// Starts loading an object's first two cache lines (its vtable and the fields near it) without
/// waiting for them, so that a later read of the object finds them in the cache.
inline void prefetchObject(const void* object) {
    __builtin_prefetch(object);
    __builtin_prefetch(static_cast<const char*>(object) + 64);
}

}  // namespace nimbrel2d
