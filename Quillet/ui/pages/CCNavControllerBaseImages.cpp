// The image helpers of CCNavControllerBase: a picked picture made ready for its upload.
#include "Quillet/ui/pages/CCNavControllerBase.h"

namespace quillet {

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
