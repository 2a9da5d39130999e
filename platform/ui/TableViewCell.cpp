/*
 * Builds a table row from three subviews and shows its selection state through them. The
 * constructor stacks the subviews: the selected background at the back, the content view over it,
 * and the separator on top. setSelected and setSelectionStyle both store their value and call
 * showSelection, which updates the background and the text label together. layoutSubviews makes
 * the background and content fill the cell, insets the label, and puts the separator along the
 * bottom edge.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
constexpr Color kSelectedBlue{0.02f, 0.55f, 0.96f, 1};
constexpr Color kSelectedGray{0.85f, 0.85f, 0.85f, 1};
constexpr float kSeparatorThickness = 1;
constexpr float kTextInset = 10;
}  // namespace

// The style argument is unused, and every cell starts 320 by 44.
TableViewCell::TableViewCell(TableViewCellStyle, std::string reuseIdentifier)
    : View(CGRectMake(0, 0, 320, 44)),
      reuseIdentifier_(std::move(reuseIdentifier)),
      selectedBackground_(makeRef<View>()),
      contentView_(makeRef<View>()),
      separator_(makeRef<View>()) {
    setBackgroundColor(Color::white());
    selectedBackground_->setHidden(true);
    separator_->setHidden(true);
    // The separator covers the bottom strip, so it is kept from taking touches meant for the cell.
    separator_->setUserInteractionEnabled(false);
    // The order of these calls sets the stacking, which lets content draw over the selection
    // colour.
    addSubview(selectedBackground_);
    addSubview(contentView_);
    addSubview(separator_);
    // Gives the subviews frames at once instead of waiting for the first layout pass.
    layoutSubviews();
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = makeRef<Label>();
        textLabel_->setFont(UIFont::systemFontOfSize(18));
        textLabel_->setHighlightedTextColor(Color::white());
        // A label made late uses the same test as showSelection, so it matches a cell that is
        // already selected.
        textLabel_->setHighlighted(selected_ && selectionStyle_ != TableViewCellSelectionStyle::None);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
        // Lays out now so the new label gets its inset frame before it is returned.
        layoutIfNeeded();
    }
    return textLabel_.get();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    showSelection();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    showSelection();
}

void TableViewCell::showSelection() {
    const bool shown = selected_ && selectionStyle_ != TableViewCellSelectionStyle::None;
    selectedBackground_->setHidden(!shown);
    if (textLabel_) textLabel_->setHighlighted(shown);
    // The colour is set only while the selection shows; a hidden background keeps its last colour.
    if (shown)
        selectedBackground_->setBackgroundColor(
            selectionStyle_ == TableViewCellSelectionStyle::Gray ? kSelectedGray : kSelectedBlue);
}

void TableViewCell::setSeparator(bool shown, Color color) {
    separator_->setHidden(!shown);
    separator_->setBackgroundColor(color);
}

void TableViewCell::layoutSubviews() {
    const CGRect all = bounds();
    selectedBackground_->setFrame(all);
    contentView_->setFrame(all);
    if (textLabel_) textLabel_->setFrame(CGRectInset(all, kTextInset, 0));
    // For a 320 by 44 cell, this strip is at y 43, 320 wide and 1 high.
    separator_->setFrame(
        CGRectMake(0, all.size.height - kSeparatorThickness, all.size.width, kSeparatorThickness));
}

}  // namespace platform::ui
