/*
 * Keeps the process-wide map from names to animations. sharedAnimationCache creates the single
 * instance on first use. purgeSharedAnimationCache releases it and clears the pointer, so the next
 * request builds a fresh, empty cache.
 */
#include "libs/nimbrel2d/CCAnimationCache.h"

#include <cstdint>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

namespace {
CCAnimationCache* sharedAnimationCache_ = nullptr;
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache() {
    if (!sharedAnimationCache_) sharedAnimationCache_ = new CCAnimationCache;
    return sharedAnimationCache_;
}

void CCAnimationCache::purgeSharedAnimationCache() { platform::releaseAndClear(sharedAnimationCache_); }

CCAnimationCache::CCAnimationCache() {
    // The constructor runs before sharedAnimationCache_ is assigned, so the assertion trips only
    // when another cache is constructed while the shared one exists.
    PF_ASSERT(sharedAnimationCache_ == nullptr, "Attempted to allocate a second instance of a singleton.");
}

CCAnimationCache::~CCAnimationCache() = default;

void CCAnimationCache::addAnimation(CCAnimation* animation, const std::string& name) {
    animations_[name] = animation;
}

CCAnimation* CCAnimationCache::animationByName(const std::string& name) const {
    const auto found = animations_.find(name);
    // find is used instead of operator[] so that a lookup never inserts an empty entry.
    return found == animations_.end() ? nullptr : found->second.get();
}

void CCAnimationCache::removeAnimationByName(const std::string& name) {
    if (!name.empty()) animations_.erase(name);
}

std::string CCAnimationCache::description() const {
    return platform::format("<%s = %08X | num of animations =  %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<int>(animations_.size()));
}

}  // namespace nimbrel2d
