/*
 * Bar button items and navigation items are models; a NavigationBar holds a stack of items and
 * shows only the top one. Pushing an item, or any setter on the top item (through changed), runs
 * showTopItem. That method removes the old side buttons, sets the title and prompt labels, makes a
 * new Button for each bar button item, and asks for layout. layoutSubviews then places the prompt
 * row, the buttons and the centred title. Each pushed item points back at its bar; the bar's
 * destructor clears those pointers so that items outliving the bar no longer call into it.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/StringDrawing.h"

namespace platform::ui {

namespace {
constexpr Color kBarColor{0.43f, 0.52f, 0.64f, 1};
constexpr Color kBorderedColor{0.33f, 0.42f, 0.55f, 1};
constexpr Color kDoneColor{0.16f, 0.36f, 0.85f, 1};
constexpr float kNavigationButtonHeight = 30, kButtonPadding = 10, kButtonMinimumWidth = 50, kSideMargin = 5;
constexpr float kButtonFontSize = 12;
}  // namespace

// The system-item value is not read: this form always makes a bordered "Cancel" item.
BarButtonItem::BarButtonItem(BarButtonSystemItem, Action action)
    : BarButtonItem("Cancel", BarButtonItemStyle::Bordered, std::move(action)) {}

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

void BarButtonItem::press() {
    // The action may make the bar rebuild its buttons, which can drop the old button and the
    // reference its handler holds during this call; keep holds the item alive until the action
    // returns.
    Ref<BarButtonItem> keep(this);
    if (action_) action_(*this);
}

NavigationItem::NavigationItem(std::string title) : title_(std::move(title)) {}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setPrompt(std::string prompt) {
    prompt_ = std::move(prompt);
    changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) {
    left_ = item;
    changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item) {
    right_ = item;
    changed();
}

void NavigationItem::changed() {
    // Changes to an item that is on no bar, or not on top, redraw nothing.
    if (bar_ && bar_->topItem() == this) bar_->showTopItem();
}

NavigationBar::NavigationBar(CGRect frame)
    : View(frame), titleLabel_(makeRef<Label>()), promptLabel_(makeRef<Label>()) {
    setBackgroundColor(kBarColor);
    titleLabel_->setFont(UIFont::fontWithName("DejaVuSans-Bold", 20));
    promptLabel_->setFont(UIFont::systemFontOfSize(13));
    for (Label* label : {titleLabel_.get(), promptLabel_.get()}) {
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        addSubview(label);
    }
}

NavigationBar::~NavigationBar() {
    for (const Ref<NavigationItem>& item : items_) item->bar_ = nullptr;
}

// Null is ignored and the animated flag is not read. The bar holds a reference to the item and
// becomes its bar_.
void NavigationBar::pushNavigationItem(NavigationItem* item, bool) {
    if (!item) return;
    item->bar_ = this;
    items_.push_back(item);
    showTopItem();
}

// Returns null for a null item. The handler captures its own reference, so the item lives as long
// as the button's handler. The button is added at once but gets its frame only in layoutSubviews.
Ref<Button> NavigationBar::buttonFor(BarButtonItem* item) {
    if (!item) return nullptr;
    auto button = makeRef<Button>();
    button->setTitle(item->title(), ControlStateNormal);
    button->titleLabel()->setFont(UIFont::fontWithName("DejaVuSans-Bold", kButtonFontSize));
    button->setBackgroundColor(item->style() == BarButtonItemStyle::Done ? kDoneColor : kBorderedColor);
    Ref<BarButtonItem> pressed(item);
    button->addTarget([pressed](Button&, Event*) { pressed->press(); }, ControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void NavigationBar::showTopItem() {
    // Old buttons leave the view tree before the new ones are made, so the views never hold two
    // sets.
    for (Button* button : {leftButton_.get(), rightButton_.get()})
        if (button) button->removeFromSuperview();
    // With no top item, both labels become "" and neither button is made.
    NavigationItem* item = topItem();
    titleLabel_->setText(item ? item->title() : "");
    promptLabel_->setText(item ? item->prompt() : "");
    leftButton_ = buttonFor(item ? item->leftBarButtonItem() : nullptr);
    rightButton_ = buttonFor(item ? item->rightBarButtonItem() : nullptr);
    setNeedsLayout();
}

CGSize NavigationBar::sizeThatFits(CGSize size) const {
    // Only the top item's prompt is read: for example, 44 high without one and 74 with one.
    const bool prompted = topItem() && !topItem()->prompt().empty();
    return CGSizeMake(size.width > 0 ? size.width : bounds().size.width,
                      kBarHeight + (prompted ? kPromptHeight : 0));
}

void NavigationBar::layoutSubviews() {
    const CGRect box = bounds();
    // The prompt label's own text decides the layout, and it is framed across the top even while
    // hidden.
    const bool prompted = !promptLabel_->text().empty();
    promptLabel_->setHidden(!prompted);
    promptLabel_->setFrame(CGRectMake(0, 0, box.size.width, kPromptHeight));
    const float rowTop = prompted ? kPromptHeight : 0;
    // (44 - 30) / 2 = 7, so buttons start 7 points down, or 37 under a prompt.
    const float buttonTop = rowTop + std::round((kBarHeight - kNavigationButtonHeight) / 2);
    float leftEnd = kSideMargin, rightStart = box.size.width - kSideMargin;
    const auto widthOf = [](Button& button) {
        const float text =
            sizeWithFont(button.titleForState(ControlStateNormal), button.titleLabel()->font()).width;
        // A 37.3-point title gives 38 + 20 = 58; a 20-point title gives 40, raised to the 50-point
        // minimum.
        return std::max(kButtonMinimumWidth, std::ceil(text) + 2 * kButtonPadding);
    };
    if (leftButton_) {
        leftButton_->setFrame(
            CGRectMake(kSideMargin, buttonTop, widthOf(*leftButton_), kNavigationButtonHeight));
        leftEnd = CGRectGetMaxX(leftButton_->frame()) + kSideMargin;
    }
    if (rightButton_) {
        const float width = widthOf(*rightButton_);
        rightButton_->setFrame(
            CGRectMake(box.size.width - kSideMargin - width, buttonTop, width, kNavigationButtonHeight));
        rightStart = rightButton_->frame().origin.x - kSideMargin;
    }
    // The title stays centred on the bar, as wide as the buttons leave on both sides.
    const float half =
        std::max(0.0f, std::min(box.size.width / 2 - leftEnd, rightStart - box.size.width / 2));
    titleLabel_->setFrame(CGRectMake(box.size.width / 2 - half, rowTop, 2 * half, kBarHeight));
}

}  // namespace platform::ui
