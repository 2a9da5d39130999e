#pragma once

#include <optional>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// A downloaded image: the received bytes, decoded on demand.
class CCImageData : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCImageData, serverData);
    bool initWithURL(const std::optional<platform::net::URL>& url);
    /// The image, decoding the received bytes first when none is held; nullptr when they do not decode.
    platform::Image* imageDataAsUIImage();
    /// Decodes the received bytes when an exchange left some and they are an image.
    void convertToImageDataIfAble();

protected:
    ~CCImageData() override = default;
};

}  // namespace quillet
