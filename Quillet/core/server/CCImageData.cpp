/*
 * Decodes downloaded images lazily and bounds their decoded memory by the device's screen size.
 * CCImageBudget keeps the decoded bytes admitted for one page, keyed by URL. CCImageData decodes
 * its received bytes when first shown, then asks the page's budget for room. Call clear on the
 * budget when a new page starts.
 */
#include "Quillet/core/server/CCImageData.h"

#include "platform/app/Device.h"
#include "platform/foundation/LogLevel.h"

namespace quillet {

namespace {

// Each side is truncated after scaling. For example, 375 x 667 points at scale 2 gives 750 * 1334
// = 1,000,500 pixels.
std::uint64_t deviceScreenPixels() {
    const platform::DeviceProfile& device = platform::Device::current();
    const double scale = device.screenScale;
    return static_cast<std::uint64_t>(device.screenSize.width * scale) *
           static_cast<std::uint64_t>(device.screenSize.height * scale);
}

}  // namespace

std::uint64_t CCImageBudget::maximumImagePixels() { return kScreensPerImage * deviceScreenPixels(); }

// Four bytes per decoded pixel. With 8 screens of 1,000,500 pixels this gives 32,016,000 bytes.
std::uint64_t CCImageBudget::maximumPageBytes() { return kScreensPerPage * deviceScreenPixels() * 4; }

bool CCImageBudget::admit(const std::string& url, platform::PixelSize size) {
    // An image already admitted is not charged again, so a picture shown twice counts once. A
    // refused one stays refused until clear.
    if (admitted_.contains(url)) return true;
    if (refused_.contains(url)) return false;
    // held_ only grows by sizes checked against what is left, so it never passes the maximum and
    // this subtraction cannot wrap.
    if (size.decodedBytes() <= maximumPageBytes() - held_) {
        held_ += size.decodedBytes();
        admitted_.insert(url);
        return true;
    }
    refused_.insert(url);
    platform::logAt(platform::LogLevel::Warning,
                    "Quillet: the image at %s (%u x %u) would take this page's images past %llu decoded "
                    "bytes; its placeholder shows",
                    url.c_str(), size.width, size.height,
                    static_cast<unsigned long long>(maximumPageBytes()));
    return false;
}

void CCImageBudget::clear() {
    held_ = 0;
    admitted_.clear();
    refused_.clear();
}

bool CCImageData::initWithURL(const std::optional<platform::net::URL>& url) {
    if (!init()) return false;
    _dataType = 3;
    _url = url;
    return true;
}

platform::Image* CCImageData::imageDataAsUIImage(CCImageBudget* page) {
    // Decoding happens only while no image is held. The page is passed along so decodeImage can
    // refuse an image the page has no room for.
    if (!_image && updatedDataAvailable()) decodeImage(receivedBytes(), receivedImageSize(), page);
    if (!_image) return nullptr;
    // An image without a URL is keyed by "", so all such images share one admission entry.
    if (page && !page->admit(_url ? _url->absoluteString() : "", {_image->width(), _image->height()}))
        return nullptr;
    return _image.get();
}

void CCImageData::convertToImageDataIfAble() {
    if (updatedDataAvailable()) decodeImage(receivedBytes(), receivedImageSize(), nullptr);
}

}  // namespace quillet
