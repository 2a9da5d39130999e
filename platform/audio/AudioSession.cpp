/*
 * Keeps the one session's settings and forwards each interruption to the delegate first, then to
 * each registered member in the order they were added.
 */
#include "platform/audio/AudioSession.h"

#include <algorithm>

namespace platform {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(AudioSessionCategory category) {
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    // Each pending failure is used up by one activation attempt; deactivating never fails and
    // never uses one up.
    if (active && failingActivations_ > 0) {
        --failingActivations_;
        return false;
    }
    active_ = active;
    return true;
}

void AudioSession::beginInterruption() {
    if (delegate_) delegate_->beginInterruption();
    // Loops over a copy, so a member that adds or removes members inside its callback does not
    // disturb the loop.
    for (AudioSessionInterruptible* member : std::vector(members_)) member->sessionInterruptionBegan();
}

void AudioSession::endInterruption(unsigned flags) {
    if (delegate_) delegate_->endInterruptionWithFlags(flags);
    for (AudioSessionInterruptible* member : std::vector(members_)) member->sessionInterruptionEnded();
}

void AudioSession::addInterruptible(AudioSessionInterruptible* member) { members_.push_back(member); }

void AudioSession::removeInterruptible(AudioSessionInterruptible* member) { std::erase(members_, member); }

}  // namespace platform
