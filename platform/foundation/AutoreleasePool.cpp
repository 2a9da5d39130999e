#include "platform/foundation/AutoreleasePool.h"

#include <memory>

#include "platform/foundation/Object.h"

namespace platform {

namespace {
thread_local AutoreleasePool* innermost = nullptr;

AutoreleasePool& currentPool() {
    // The implicit pool of a thread that set up none; it drains when the thread ends.
    thread_local std::unique_ptr<AutoreleasePool> implicitPool;
    if (!innermost) implicitPool = std::make_unique<AutoreleasePool>();
    return *innermost;
}
}  // namespace

AutoreleasePool::AutoreleasePool() : outer_(innermost) { innermost = this; }

AutoreleasePool::~AutoreleasePool() {
    drain();
    innermost = outer_;
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects into this same pool: keep going until it is empty.
    while (!objects_.empty()) {
        std::vector<Object*> batch;
        batch.swap(objects_);
        for (Object* object : batch) object->release();
    }
}

void AutoreleasePool::addObject(Object* object) { currentPool().objects_.push_back(object); }

std::size_t AutoreleasePool::pendingCount() { return innermost ? innermost->objects_.size() : 0; }

}  // namespace platform
