/*
 * Shows an image over the view's bounds and marks the view for redrawing whenever the image
 * changes.
 */
#include "platform/ui/ImageView.h"

namespace platform::ui {

ImageView::ImageView(CGRect frame) : View(frame) {
    // Touches pass through to the views behind.
    setUserInteractionEnabled(false);
    setNeedsDisplay();
}

// A null image gives a zero-sized frame and no image.
ImageView::ImageView(Image* image) : ImageView(CGRect{CGPointZero, image ? image->size() : CGSizeZero}) {
    setImage(image);
}

void ImageView::setImage(Image* image) {
    image_ = image;
    setNeedsDisplay();
}

void ImageView::drawRect(CGRect) {
    if (image_) image_->drawInRect(bounds());
}

CGSize ImageView::sizeThatFits(CGSize) const { return image_ ? image_->size() : CGSizeZero; }

}  // namespace platform::ui
