#pragma once

#include <vector>

#include "libs/NimbrelSound/CDAudioProtocols.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrelsound {

/// Mutes and enables many targets as one: each member follows the group's values.
class CDAudioInterruptTargetGroup : public platform::Object, public CDAudioInterruptProtocol {
public:
    /// Retains the target and gives it the group's current mute and enabled values; an object that
    /// cannot be muted and enabled is ignored.
    void addAudioInterruptTarget(platform::Object* target);
    /// Removes that very object.
    void removeAudioInterruptTarget(platform::Object* target);

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

private:
    static CDAudioInterruptProtocol* asTarget(platform::Object* object);

    bool mute_ = false;
    bool enabled_ = true;
    std::vector<platform::Ref<platform::Object>> children_;
};

}  // namespace nimbrelsound
