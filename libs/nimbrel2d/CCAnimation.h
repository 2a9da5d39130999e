#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCSpriteFrame.h"

namespace nimbrel2d {

/// A named list of sprite frames played in order, each for `delay` seconds (by CCAnimate).
class CCAnimation : public platform::Object {
public:
    using FrameList = std::vector<platform::Ref<CCSpriteFrame>>;

    static CCAnimation* animation();
    static CCAnimation* animationWithName(const std::string& name);
    static CCAnimation* animationWithName(const std::string& name, float delay);
    static CCAnimation* animationWithName(const std::string& name, float delay, const FrameList& frames);
    static CCAnimation* animationWithName(const std::string& name, const FrameList& frames);
    static CCAnimation* animationWithFrames(const FrameList& frames);
    static CCAnimation* animationWithFrames(const FrameList& frames, float delay);

    [[nodiscard]] bool init();
    [[nodiscard]] bool initWithName(const std::string& name);
    [[nodiscard]] bool initWithName(const std::string& name, float delay);
    [[nodiscard]] bool initWithName(const std::string& name, float delay, const FrameList& frames);
    [[nodiscard]] bool initWithName(const std::string& name, const FrameList& frames);
    [[nodiscard]] bool initWithFrames(const FrameList& frames);
    [[nodiscard]] bool initWithFrames(const FrameList& frames, float delay);

    void addFrame(CCSpriteFrame* frame);
    /// A new frame of the texture's rectangle, in points.
    void addFrameWithTexture(CCTexture2D* texture, CGRect rect);
    /// A new frame covering the whole image, loaded through the shared texture cache; nothing is
    /// added when the image cannot be loaded.
    void addFrameWithFilename(const std::string& filename);

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    float delay() const { return delay_; }
    void setDelay(float delay) { delay_ = delay; }
    const FrameList& frames() const { return frames_; }
    void setFrames(const FrameList& frames) { frames_ = frames; }

    /// "<Class = XXXXXXXX | frames=n, delay:d>".
    std::string description() const override;

protected:
    ~CCAnimation() override = default;

private:
    std::string name_;
    float delay_ = 0;
    FrameList frames_;
};

}  // namespace nimbrel2d
