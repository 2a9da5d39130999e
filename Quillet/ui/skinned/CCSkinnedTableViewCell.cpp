/*
 * Puts one CCSkinnedView over the whole content view of a table row and passes the row's calls on
 * to it. The constructor builds the view from the element and skin. updateWithUIElement points a
 * reused row at a new element. Selection turns into the view's highlight. The row height is the
 * view's height after its content is laid out.
 */
#include "Quillet/ui/skinned/CCSkinnedTableViewCell.h"

#include "platform/app/Device.h"

namespace quillet {

namespace ui = platform::ui;

CCSkinnedTableViewCell::CCSkinnedTableViewCell(platform::Value element, platform::Value skin,
                                               std::string reuseIdentifier,
                                               platform::Value::Dictionary* formModel, bool shouldCache,
                                               CCSkinnedViewDelegate* delegate)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    // Only a dictionary element with an "href" entry counts as a link. Any other element never
    // highlights on touch.
    const bool hasLink = element.isDictionary() && element.asDictionary().contains("href");
    const platform::CGSize size = contentView()->bounds().size;
    // The view starts at the content view's current size. The autoresizing mask then keeps it
    // matching as the row resizes.
    auto view = platform::makeRef<CCSkinnedView>(std::move(element), std::move(skin),
                                                 platform::CGRect{{0, 0}, size}, formModel, shouldCache);
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view->setTag(kSkinnedViewTag);
    view->setDelegate(delegate);
    // On a pad the highlight stays off even for linked rows.
    view->setShouldHighlightOnTouch(hasLink &&
                                    platform::Device::current().idiom != platform::UserInterfaceIdiom::Pad);
    skinnedView_ = view.get();
    contentView()->addSubview(skinnedView_);
    // The cell's own selection style is off because CCSkinnedView draws the highlight; setSelected
    // hands selection to it.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void CCSkinnedTableViewCell::updateWithUIElement(platform::Value element,
                                                 platform::Value::Dictionary* formModel, bool shouldCache) {
    skinnedView_->updateWithUIElement(std::move(element), formModel, shouldCache);
    setNeedsDisplay();
}

void CCSkinnedTableViewCell::setSelected(bool selected, bool animated) {
    // The skinned view is highlighted before the base class handles selection.
    skinnedView_->setHighlighted(selected);
    TableViewCell::setSelected(selected, animated);
}

float CCSkinnedTableViewCell::determineHeightForRow() {
    // The stretchy text must be laid out first. That layout is what grows the view's frame, so
    // reading the frame before it would give a stale height.
    skinnedView_->updateFrameForContent();
    return skinnedView_->frame().size.height;
}

}  // namespace quillet
