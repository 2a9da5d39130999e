/*
 * Implements a button whose title, title colour and image are chosen per control state. state()
 * folds the highlighted, disabled and selected flags into a bitmask, and stateChanged runs after
 * each state setter to refresh the title label and ask for a redraw. An enabled touch down
 * highlights the button and sends ControlEventTouchDown. Moves turn highlighting off and on as the
 * touch leaves or re-enters a margin around the bounds, and a lift inside it sends
 * ControlEventTouchUpInside. drawRect paints the state's image and, when asked, a white glow while
 * highlighted.
 */
#include "platform/ui/Button.h"

#include <cairo.h>

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TouchSet.h"

namespace platform::ui {

// The title label fills the frame, centred and white, and layoutSubviews keeps it at the bounds'
// size.
Button::Button(CGRect frame) : View(frame), titleLabel_(makeRef<Label>(CGRect{CGPointZero, frame.size})) {
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setTextColor(Color::white());
    addSubview(titleLabel_);
    setNeedsDisplay();
}

// events is a bitmask; the action is called for any event whose bit it shares.
void Button::addTarget(Action action, unsigned events) { targets_.push_back({std::move(action), events}); }

void Button::sendActionsForControlEvents(unsigned events) { sendActions(events, nullptr); }

void Button::sendActions(unsigned events, Event* event) {
    // A target may add targets, or let go of the button: call those there were, on a kept button.
    const std::vector<Target> targets = targets_;
    Ref<Button> keep(this);
    for (const Target& target : targets)
        if (target.events & events) target.action(*this, event);
}

template <class T>
T Button::forState(const std::map<unsigned, T>& values, unsigned state, T fallback) {
    // Looks for an entry keyed by the exact state mask, then for Normal, then uses the fallback.
    // So highlighted-and-selected with no entry of its own uses Normal's title.
    auto found = values.find(state);
    if (found == values.end()) found = values.find(ControlStateNormal);
    return found == values.end() ? fallback : found->second;
}

void Button::setImage(Image* image, unsigned state) {
    images_[state] = image;
    stateChanged();
}

Image* Button::imageForState(unsigned state) const {
    return forState<Ref<Image>>(images_, state, nullptr).get();
}

void Button::setTitle(const std::string& title, unsigned state) {
    titles_[state] = title;
    stateChanged();
}

std::string Button::titleForState(unsigned state) const { return forState<std::string>(titles_, state, ""); }

void Button::setTitleColor(Color color, unsigned state) {
    titleColors_[state] = color;
    stateChanged();
}

Color Button::titleColorForState(unsigned state) const {
    return forState(titleColors_, state, Color::white());
}

unsigned Button::state() const {
    unsigned state = ControlStateNormal;
    if (highlighted_) state |= ControlStateHighlighted;
    if (!enabled_) state |= ControlStateDisabled;
    if (selected_) state |= ControlStateSelected;
    return state;
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling also clears the highlight, so a disabled button never reports highlighted.
    if (!enabled) highlighted_ = false;
    stateChanged();
}

void Button::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    stateChanged();
}

void Button::setSelected(bool selected) {
    selected_ = selected;
    stateChanged();
}

void Button::setShowsTouchWhenHighlighted(bool shows) {
    showsTouchWhenHighlighted_ = shows;
    setNeedsDisplay();
}

void Button::stateChanged() {
    titleLabel_->setText(titleForState(state()));
    titleLabel_->setTextColor(titleColorForState(state()));
    setNeedsDisplay();
}

bool Button::isNear(const TouchSet& touches) const {
    const Touch* touch = touches.anyObject();
    // A negative inset grows the bounds by kTouchUpMargin on every side, so a touch may stray that
    // far and still count.
    return touch && CGRectContainsPoint(CGRectInset(bounds(), -kTouchUpMargin, -kTouchUpMargin),
                                        touch->locationInView(this));
}

void Button::touchesBegan(const TouchSet&, Event* event) {
    // A disabled button takes touches without highlighting or sending anything.
    if (!enabled_) return;
    setHighlighted(true);
    sendActions(ControlEventTouchDown, event);
}

void Button::touchesMoved(const TouchSet& touches, Event*) {
    // The highlight changes only when nearness differs from it, so moves within one side cause no
    // redraw.
    if (enabled_ && isNear(touches) != highlighted_) setHighlighted(!highlighted_);
}

void Button::touchesEnded(const TouchSet& touches, Event* event) {
    if (!enabled_) return;
    // The highlight is cleared before the actions run, so targets see the button unhighlighted.
    setHighlighted(false);
    if (isNear(touches)) sendActions(ControlEventTouchUpInside, event);
}

void Button::touchesCancelled(const TouchSet&, Event*) {
    // A cancelled touch only clears the highlight and sends no action.
    if (highlighted_) setHighlighted(false);
}

void Button::layoutSubviews() { titleLabel_->setFrame(CGRect{CGPointZero, bounds().size}); }

void Button::drawRect(CGRect) {
    const CGRect box = bounds();
    if (Image* image = imageForState(state())) {
        // At its own size, shrunk to fit, centred.
        const CGSize size = image->size();
        // The scale is capped at 1, so an image is never enlarged. A 100 by 50 image in 40 by 40
        // scales by 0.4 to 40 by 20.
        const float scale = std::min({1.0f, box.size.width / size.width, box.size.height / size.height});
        const CGSize shown = CGSizeMake(size.width * scale, size.height * scale);
        image->drawInRect(CGRectMake(CGRectGetMidX(box) - shown.width / 2,
                                     CGRectGetMidY(box) - shown.height / 2, shown.width, shown.height));
    }
    GraphicsContext* context = GraphicsContext::current();
    if (!highlighted_ || !showsTouchWhenHighlighted_ || !context) return;
    cairo_t* cairo = context->cairo();
    // The glow's radius is at most 20, or half the shorter side if that is smaller.
    const double radius = std::min(20.0f, std::min(box.size.width, box.size.height) / 2);
    cairo_pattern_t* glow = cairo_pattern_create_radial(CGRectGetMidX(box), CGRectGetMidY(box), 0,
                                                        CGRectGetMidX(box), CGRectGetMidY(box), radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cairo, glow);
    // 6.2832 approximates 2π, so the arc is a full circle.
    cairo_arc(cairo, CGRectGetMidX(box), CGRectGetMidY(box), radius, 0, 6.2832);
    cairo_fill(cairo);
    // The pattern is released after the fill; cairo_set_source keeps its own reference.
    cairo_pattern_destroy(glow);
}

}  // namespace platform::ui
