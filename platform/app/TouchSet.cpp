/*
 * Touches are held as references in a sequence, so lookups and removal are linear scans and the
 * insertion order is kept.
 */
#include "platform/app/TouchSet.h"

#include <algorithm>

namespace platform {

TouchSet::TouchSet(std::initializer_list<Touch*> touches) {
    for (Touch* touch : touches) add(touch);
}

bool TouchSet::contains(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [touch](const Ref<Touch>& t) { return t == touch; });
}

Touch* TouchSet::anyObject() const { return touches_.empty() ? nullptr : touches_.front().get(); }

void TouchSet::add(Touch* touch) {
    // Null and duplicate touches are ignored, so a repeated add leaves one entry at its first
    // position.
    if (touch && !contains(touch)) touches_.emplace_back(touch);
}

void TouchSet::remove(const Touch* touch) {
    std::erase_if(touches_, [touch](const Ref<Touch>& t) { return t == touch; });
}

}  // namespace platform
