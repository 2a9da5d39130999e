#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class Object;

/// A scope that collects autoreleased objects and releases each of them once when it drains.
/// Pools nest per thread; autorelease goes to the innermost one. A thread that autoreleases with no
/// pool in place gets an implicit one that lasts until the thread ends (the main run loop drains
/// its own pool every pass).
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    /// Releases everything collected so far, including what those releases autorelease.
    void drain();

    static void addObject(Object* object);
    /// Number of objects waiting in the innermost pool of this thread.
    static std::size_t pendingCount();

private:
    std::vector<Object*> objects_;
    AutoreleasePool* outer_;
};

}  // namespace platform
