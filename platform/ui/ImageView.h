#pragma once

#include "platform/foundation/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

/// Shows an image stretched over its bounds. Takes no touches unless told to.
class ImageView : public View {
public:
    explicit ImageView(CGRect frame = CGRectZero);
    /// A view of the image's size at the origin.
    explicit ImageView(Image* image);

    Image* image() const { return image_.get(); }
    void setImage(Image* image);

    void drawRect(CGRect rect) override;
    /// The image's size (zero without one).
    CGSize sizeThatFits(CGSize size) const override;

protected:
    ~ImageView() override = default;

private:
    Ref<Image> image_;
};

}  // namespace platform::ui
