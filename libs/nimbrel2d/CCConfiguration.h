#pragma once

#include <string>

#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// The GL implementation's limits and extensions, read once. Ask for it first with a GL context
/// current (the GL view does, right after its renderer exists).
class CCConfiguration : public platform::Object {
public:
    static CCConfiguration* sharedConfiguration();
    bool init();

    int maxTextureSize() const { return maxTextureSize_; }
    int maxModelviewStackDepth() const { return maxModelviewStackDepth_; }
    bool supportsPVRTC() const { return supportsPVRTC_; }
    bool supportsNPOT() const { return supportsNPOT_; }
    bool supportsBGRA8888() const { return supportsBGRA8888_; }
    bool supportsDiscardFramebuffer() const { return supportsDiscardFramebuffer_; }
    /// Points drawn as textured squares (GL_OES_point_sprite).
    bool supportsPointSprite() const { return supportsPointSprite_; }
    /// A size per point from a client array (GL_OES_point_size_array).
    bool supportsPointSizeArray() const { return supportsPointSizeArray_; }
    /// The largest point the GL draws, in pixels.
    float maxPointSize() const { return maxPointSize_; }
    /// Offscreen framebuffers with texture attachments: render textures and grid effects need them.
    bool supportsFramebufferObjects() const { return supportsFramebufferObjects_; }
    /// Major version in bits 24-31, minor in 16-23, patch in 8-15.
    unsigned OSVersion() const { return OSVersion_; }

    /// Overrides what the GL reported, for tests that stand in for a GL with other texture formats.
    void setSupportsPVRTC(bool supports) { supportsPVRTC_ = supports; }
    void setSupportsBGRA8888(bool supports) { supportsBGRA8888_ = supports; }
    void setSupportsPointSprite(bool supports) { supportsPointSprite_ = supports; }
    void setSupportsPointSizeArray(bool supports) { supportsPointSizeArray_ = supports; }
    void setMaxPointSize(float size) { maxPointSize_ = size; }
    void setSupportsFramebufferObjects(bool supports) { supportsFramebufferObjects_ = supports; }

    /// Whether the GL extension list holds exactly this name.
    bool checkForGLExtension(const std::string& searchName) const;

    /// A system version string packed as OSVersion(): at most four components, one byte each.
    static unsigned versionFromString(const std::string& version);
    /// Whether the space-separated `list` holds exactly `name`.
    static bool extensionListContains(const std::string& list, const std::string& name);

protected:
    ~CCConfiguration() override;

private:
    int maxTextureSize_ = 0;
    int maxModelviewStackDepth_ = 0;
    bool supportsPVRTC_ = false;
    bool supportsNPOT_ = false;
    bool supportsBGRA8888_ = false;
    bool supportsDiscardFramebuffer_ = false;
    bool supportsPointSprite_ = false;
    bool supportsPointSizeArray_ = false;
    float maxPointSize_ = 0;
    bool supportsFramebufferObjects_ = false;
    unsigned OSVersion_ = 0;
    int maxSamplesAllowed_ = 0;
};

}  // namespace nimbrel2d
