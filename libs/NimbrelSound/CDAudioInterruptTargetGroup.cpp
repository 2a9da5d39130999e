/*
 * Keeps retained members that have been checked to implement the interrupt protocol. Each change
 * of the group's mute or enabled value is pushed down to every member. A new member first takes
 * the group's current values.
 */
#include "libs/NimbrelSound/CDAudioInterruptTargetGroup.h"

#include <algorithm>

namespace nimbrelsound {

CDAudioInterruptProtocol* CDAudioInterruptTargetGroup::asTarget(platform::Object* object) {
    return dynamic_cast<CDAudioInterruptProtocol*>(object);
}

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(platform::Object* target) {
    CDAudioInterruptProtocol* member = asTarget(target);
    if (!member) return;
    member->setMute(mute_);
    member->setEnabled(enabled_);
    children_.emplace_back(target);
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(platform::Object* target) {
    std::erase_if(children_, [target](const auto& child) { return child.get() == target; });
}

void CDAudioInterruptTargetGroup::setMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    // Every stored child passed asTarget when it was added, so the cast cannot come back null
    // here. An unchanged value returns early and leaves the members untouched.
    for (const auto& child : children_) asTarget(child)->setMute(mute);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    for (const auto& child : children_) asTarget(child)->setEnabled(enabled);
}

}  // namespace nimbrelsound
