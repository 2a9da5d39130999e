#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// What the served images one page shows may take once decoded. A served image is never decoded
/// past kScreensPerImage screens of pixels (the screen shows no more of it), and the images of one
/// page together take at most kScreensPerPage screens of decoded bytes: an image that would pass
/// what is left shows its placeholder instead, and the page still shows. Sizes are read from the
/// images' headers, so a refused image is never decoded.
/// Threads: main thread.
class CCImageBudget {
public:
    static constexpr unsigned kScreensPerImage = 4;
    static constexpr unsigned kScreensPerPage = 8;
    /// The most pixels a served image may have: kScreensPerImage screens of the device.
    static std::uint64_t maximumImagePixels();
    /// The most decoded bytes a page's images may take together: kScreensPerPage screens of the device.
    static std::uint64_t maximumPageBytes();

    /// Whether the page may show the image at `url` of `size` decoded: yes again for one it holds;
    /// else the image's decoded bytes are taken from what is left when they fit. A refusal is
    /// logged once per image and stays for this page.
    bool admit(const std::string& url, platform::PixelSize size);
    /// A new page: nothing held, nothing refused.
    void clear();

private:
    std::uint64_t held_ = 0;
    std::set<std::string> admitted_;
    std::set<std::string> refused_;
};

/// A downloaded image: the received bytes, decoded when the image is first shown.
class CCImageData : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCImageData, serverData);
    bool initWithURL(const std::optional<platform::net::URL>& url);
    /// The image, decoding the received bytes first when none is held; nullptr when they do not
    /// decode, the image has more pixels than a served image may have or a side longer than a
    /// picture is drawn with, or `page` (when given) has
    /// no room left for it.
    platform::Image* imageDataAsUIImage(CCImageBudget* page = nullptr);
    /// Decodes the received bytes when an exchange left some and they are an image of an allowed size.
    void convertToImageDataIfAble();

protected:
    ~CCImageData() override = default;
};

}  // namespace quillet
