// The picture upload of CCNavControllerBase: a picked picture made ready and posted.
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/pages/CCNavSession.h"

namespace quillet {

platform::Ref<CCUIDescription> CCNavControllerBase::postPickedPicture(const platform::ui::PickedMedia& media,
                                                                      const std::string& urlString) {
    platform::ui::Image* image = media.editedImage ? media.editedImage.get() : media.originalImage.get();
    const platform::Ref<platform::ui::Image> square = makeSquareImageFromImage(image);
    const platform::Ref<platform::ui::Image> small =
        makeResizedImage({kPictureSide, kPictureSide}, square.get());
    if (!small) return nullptr;
    const std::vector<std::uint8_t> jpeg = small->jpegRepresentation(kPictureQuality);
    if (jpeg.empty()) return nullptr;
    auto post = platform::Ref<CCUIDescription>::adopt(new CCUIDescription);
    post->initWithURL(platform::net::URL::parse(urlString), 10, 0);
    post->_postData = std::string(jpeg.begin(), jpeg.end());
    CCNavSession::current().queueServerDataForPost(post.get());
    return post;
}

platform::Ref<platform::ui::Image> CCNavControllerBase::makeSquareImageFromImage(platform::ui::Image* image) {
    if (!image || !image->CGImage()) return image;
    const float width = float(image->CGImage()->width());
    const float height = float(image->CGImage()->height());
    if (width == height) return image;
    const platform::CGRect square = width > height
                                        ? platform::CGRectMake((width - height) / 2, 0, height, height)
                                        : platform::CGRectMake(0, (height - width) / 2, width, width);
    return image->croppedToRect(square);
}

platform::Ref<platform::ui::Image> CCNavControllerBase::makeResizedImage(platform::CGSize size,
                                                                         platform::ui::Image* image) {
    return image ? image->scaledToSize(size) : nullptr;
}

}  // namespace quillet
