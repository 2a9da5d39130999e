#pragma once

#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// References given up while a walk over callbacks runs are held until the outermost walk is over,
/// so whatever a callback removes (itself included) stays alive while the walk may still reach it,
/// without the walk retaining each entry it calls.
class DeferredReleases {
public:
    /// Marks a walk for as long as it lives; walks nest.
    class Walk {
    public:
        explicit Walk(DeferredReleases& releases) : releases_(releases) { ++releases_.depth_; }
        ~Walk() { releases_.leaveWalk(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        DeferredReleases& releases_;
    };

    bool walking() const { return depth_ > 0; }

    /// Lets go of the reference now, or once the outermost walk is over.
    template <class T>
    void release(platform::Ref<T> reference) {
        if (depth_ > 0 && reference) held_.emplace_back(std::move(reference));
    }

private:
    void leaveWalk() {
        if (--depth_ > 0) return;
        // Released after the list is empty again: a release may start walks and release more.
        std::vector<platform::Ref<platform::Object>> held = std::move(held_);
        held_.clear();
    }

    int depth_ = 0;
    std::vector<platform::Ref<platform::Object>> held_;
};

}  // namespace nimbrel2d
