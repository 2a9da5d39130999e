#pragma once

#include "libs/nimbrel2d/CCConfiguration.h"

namespace nimbrel2d::testing_support {

/// For its lifetime, the shared configuration claims the given texture-format support, whatever
/// the GL has; the GL's own answers come back after.
class ConfigurationClaims {
public:
    ConfigurationClaims(bool pvrtc, bool bgra8888) {
        CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
        configuration->setSupportsPVRTC(pvrtc);
        configuration->setSupportsBGRA8888(bgra8888);
    }
    ~ConfigurationClaims() {
        CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
        configuration->setSupportsPVRTC(savedPVRTC_);
        configuration->setSupportsBGRA8888(savedBGRA8888_);
    }
    ConfigurationClaims(const ConfigurationClaims&) = delete;
    ConfigurationClaims& operator=(const ConfigurationClaims&) = delete;

private:
    bool savedPVRTC_ = CCConfiguration::sharedConfiguration()->supportsPVRTC();
    bool savedBGRA8888_ = CCConfiguration::sharedConfiguration()->supportsBGRA8888();
};

}  // namespace nimbrel2d::testing_support
