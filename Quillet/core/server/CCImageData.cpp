#include "Quillet/core/server/CCImageData.h"

namespace quillet {

bool CCImageData::initWithURL(const std::optional<platform::net::URL>& url) {
    if (!init()) return false;
    _dataType = 3;
    _url = url;
    return true;
}

platform::Image* CCImageData::imageDataAsUIImage() {
    if (!_image) convertToImageDataIfAble();
    return _image.get();
}

void CCImageData::convertToImageDataIfAble() {
    if (updatedDataAvailable())
        decodeImage(platform::Value::Data(_receivedData->begin(), _receivedData->end()));
}

}  // namespace quillet
