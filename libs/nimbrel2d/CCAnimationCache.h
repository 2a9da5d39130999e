#pragma once

#include <map>
#include <string>

#include "libs/nimbrel2d/CCAnimation.h"

namespace nimbrel2d {

/// The shared store of animations by name.
class CCAnimationCache : public platform::Object {
public:
    /// The singleton, created on first use. A second instance fails the assertion "Attempted to
    /// allocate a second instance of a singleton.".
    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    CCAnimationCache();

    /// Stores the animation under the name, replacing any.
    void addAnimation(CCAnimation* animation, const std::string& name);
    /// nullptr when there is none.
    CCAnimation* animationByName(const std::string& name) const;
    /// An empty name does nothing.
    void removeAnimationByName(const std::string& name);

    /// "<Class = XXXXXXXX | num of animations =  n>".
    std::string description() const override;

protected:
    ~CCAnimationCache() override;

private:
    std::map<std::string, platform::Ref<CCAnimation>> animations_;
};

}  // namespace nimbrel2d
