/*
 * Runs view animations in three stages. willChange records each property's starting state in the
 * innermost open Block. commit turns each recorded property whose model value really changed into
 * an Item running from that start to the model's new value. The Ticker, a main-run-loop source,
 * calls update about once a refresh interval to blend what each animating view shows. Each Block
 * counts its live Items and has a one-shot timer at delay plus duration. When that timer fires,
 * blockEnded drops what is left and calls did-stop. interrupt removes single Items, marks their
 * block unfinished, and has it report once none are left.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/app/DisplayLink.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/RunLoop.h"

namespace platform::ui {

namespace {

// Timers, the ticker and item progress all read this one main-loop clock, so they agree on the
// time.
double now() { return RunLoop::main().clock()->now(); }

// Linear: between 10 and 30, t=0.25 gives 15.
float mix(float from, float to, float t) { return from + (to - from) * t; }

CGRect mix(CGRect from, CGRect to, float t) {
    return CGRectMake(mix(from.origin.x, to.origin.x, t), mix(from.origin.y, to.origin.y, t),
                      mix(from.size.width, to.size.width, t), mix(from.size.height, to.size.height, t));
}

Color mix(Color from, Color to, float t) {
    return {mix(from.red, to.red, t), mix(from.green, to.green, t), mix(from.blue, to.blue, t),
            mix(from.alpha, to.alpha, t)};
}

/// Through scale, turn and move rather than entry by entry, so a turning view keeps its size on
/// the way. Shear is not kept.
CGAffineTransform mix(const CGAffineTransform& from, const CGAffineTransform& to, float t) {
    struct Parts {
        float scaleX, scaleY, angle;
    };
    auto parts = [](const CGAffineTransform& m) {
        const float scaleX = std::hypot(m.a, m.b);
        // scaleY is the determinant over scaleX, so a mirrored transform gets a negative scaleY.
        // When scaleX is 0 it falls back to the second column's length.
        const float scaleY = scaleX == 0 ? std::hypot(m.c, m.d) : (m.a * m.d - m.b * m.c) / scaleX;
        return Parts{scaleX, scaleY, std::atan2(m.b, m.a)};
    };
    const Parts a = parts(from), b = parts(to);
    // From 170° to -170°, the raw -340° becomes +20°.
    float turn = b.angle - a.angle;  // the short way round
    if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
    if (turn < -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
    CGAffineTransform m = CGAffineTransformMakeScale(mix(a.scaleX, b.scaleX, t), mix(a.scaleY, b.scaleY, t));
    // Scale first, then rotation. The translation is mixed directly rather than from the
    // decomposition.
    m = CGAffineTransformConcat(m, CGAffineTransformMakeRotation(a.angle + turn * t));
    m.tx = mix(from.tx, to.tx, t);
    m.ty = mix(from.ty, to.ty, t);
    return m;
}

/// Slow at both ends.
float easeInOut(float t) { return t * t * (3 - 2 * t); }

bool same(const ViewState& a, const ViewState& b, AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Bounds:
            return a.bounds == b.bounds;
        case AnimatedProperty::Center:
            return a.center == b.center;
        case AnimatedProperty::Transform:
            return a.transform == b.transform;
        case AnimatedProperty::Alpha:
            return a.alpha == b.alpha;
        case AnimatedProperty::BackgroundColor:
            return a.backgroundColor == b.backgroundColor;
    }
    // Reached only for a value outside the listed properties; such a property then counts as
    // unchanged.
    return true;
}

void blend(ViewState& shown, const ViewState& from, const ViewState& to, AnimatedProperty property, float t) {
    switch (property) {
        case AnimatedProperty::Bounds:
            shown.bounds = mix(from.bounds, to.bounds, t);
            break;
        case AnimatedProperty::Center:
            shown.center =
                CGPointMake(mix(from.center.x, to.center.x, t), mix(from.center.y, to.center.y, t));
            break;
        case AnimatedProperty::Transform:
            shown.transform = mix(from.transform, to.transform, t);
            break;
        case AnimatedProperty::Alpha:
            shown.alpha = mix(from.alpha, to.alpha, t);
            break;
        case AnimatedProperty::BackgroundColor:
            shown.backgroundColor = mix(from.backgroundColor, to.backgroundColor, t);
            break;
    }
}

}  // namespace

// One begin/commit pair. live counts its items still running, finished becomes false once any item
// is cut short, and timer fires when the whole block is due to end.
struct Animator::Block {
    struct Recorded {
        Ref<View> view;
        AnimatedProperty property;
        ViewState from;
    };
    std::string name;
    void* context = nullptr;
    double duration = kDefaultDuration;
    double delay = 0;
    bool fromCurrent = false;
    DidStop didStop;
    std::vector<Recorded> recorded;
    int live = 0;
    bool finished = true;
    std::shared_ptr<Timer> timer;
};

struct Animator::Item {
    Ref<View> view;
    AnimatedProperty property;
    ViewState from, to;
    double start, duration;
    std::shared_ptr<Block> block;

    // During the delay the time before start clamps to 0, so the old value shows. A zero duration
    // jumps at start. With duration 0.2, 0.05s in gives 0.25, eased to 0.156.
    float progress(double time) const {
        if (duration <= 0) return time >= start ? 1 : 0;
        return easeInOut(float(std::clamp((time - start) / duration, 0.0, 1.0)));
    }
};

/// Brings the shown values forward once a refresh while anything animates.
class Animator::Ticker : public RunLoopSource {
public:
    explicit Ticker(Animator& animator) : animator_(animator) {}
    // Lets the first poll after a commit update at once rather than waiting out an old interval.
    void restart() { next_ = now(); }
    void poll(RunLoop&) override {
        // The loop may poll more often than the refresh rate; updates wait until next_.
        if (!animator_.isAnimating() || now() < next_) return;
        next_ = now() + DisplayLink::kRefreshInterval;
        animator_.update();
    }
    std::optional<double> nextWakeTime() const override {
        // Without animations there is no wake time, so the ticker never wakes the loop.
        if (!animator_.isAnimating()) return std::nullopt;
        return next_;
    }

private:
    Animator& animator_;
    double next_ = 0;
};

Animator& Animator::shared() {
    // Never destroyed: the main loop keeps polling its ticker until the program ends.
    static Animator& animator = *new Animator;
    return animator;
}

// The ticker keeps a reference to this animator and is polled by the main loop from here on.
Animator::Animator() : ticker_(std::make_shared<Ticker>(*this)) { RunLoop::main().addSource(ticker_); }

void Animator::begin(std::string name, void* context) {
    auto block = std::make_shared<Block>();
    block->name = std::move(name);
    block->context = context;
    open_.push_back(block);
}

void Animator::setDuration(double seconds) {
    // Applies to the innermost open block only. Outside a block it does nothing, and a negative
    // time becomes 0.
    if (!open_.empty()) open_.back()->duration = std::max(seconds, 0.0);
}

void Animator::setDelay(double seconds) {
    if (!open_.empty()) open_.back()->delay = std::max(seconds, 0.0);
}

void Animator::setBeginsFromCurrentState(bool fromCurrent) {
    if (!open_.empty()) open_.back()->fromCurrent = fromCurrent;
}

void Animator::setDidStop(DidStop didStop) {
    if (!open_.empty()) open_.back()->didStop = std::move(didStop);
}

void Animator::willChange(View& view, AnimatedProperty property) {
    if (open_.empty() || !enabled_) {
        // A change without animation cuts a running one short.
        for (const auto& item : std::vector(items_))
            if (item->view == &view && item->property == property) interrupt(item);
        return;
    }
    Block& block = *open_.back();
    // Only the first change of a property in a block is recorded, so its start is the value from
    // before the block.
    for (const Block::Recorded& recorded : block.recorded)
        if (recorded.view == &view && recorded.property == property) return;
    // Brings what is shown up to date first, so shownState gives the value on screen now.
    if (block.fromCurrent) show(view, now());
    block.recorded.push_back({&view, property, block.fromCurrent ? view.shownState() : view.model_});
}

void Animator::commit() {
    PF_ASSERT(!open_.empty(), "animations committed without a beginning");
    const std::shared_ptr<Block> block = open_.back();
    open_.pop_back();
    const double start = now() + block->delay;
    std::vector<Ref<View>> moved;
    for (const Block::Recorded& recorded : block->recorded) {
        View& view = *recorded.view;
        // A property that ended where it started adds no item, so a block of only such changes has
        // live 0.
        if (same(recorded.from, view.model_, recorded.property)) continue;
        for (const auto& item : std::vector(items_))
            if (item->view == &view && item->property == recorded.property) interrupt(item);
        items_.push_back(std::make_shared<Item>(Item{recorded.view, recorded.property, recorded.from,
                                                     view.model_, start, block->duration, block}));
        ++block->live;
        moved.push_back(recorded.view);
    }
    block->recorded.clear();
    if (block->live == 0) {
        reportLater(block);
        return;
    }
    // Captures the block itself and reaches the animator through shared() when the timer fires.
    block->timer = RunLoop::main().scheduleTimer(block->delay + block->duration, false,
                                                 [block](Timer&) { Animator::shared().blockEnded(block); });
    ticker_->restart();
    // The model already holds the final values, so each moved view is shown at its start state
    // right away instead of jumping to the end until the first tick.
    for (const Ref<View>& view : moved) show(*view, now());
}

void Animator::update() {
    std::vector<View*> views;
    for (const auto& item : items_)
        if (std::find(views.begin(), views.end(), item->view.get()) == views.end())
            views.push_back(item->view.get());
    const double time = now();
    for (View* view : views) show(*view, time);
}

void Animator::show(View& view, double time) {
    ViewState shown = view.model_;
    bool animated = false;
    for (const auto& item : items_)
        if (item->view == &view) {
            blend(shown, item->from, item->to, item->property, item->progress(time));
            animated = true;
        }
    // Marked before and after the change, so both the area the view leaves and the one it takes
    // are redrawn.
    view.markShownAreaDirty();
    view.shown_ = animated ? std::optional(shown) : std::nullopt;
    view.markShownAreaDirty();
}

void Animator::interrupt(const std::shared_ptr<Item>& item) {
    // Removed before show, so this property snaps to its model value.
    std::erase(items_, item);
    show(*item->view, now());
    const std::shared_ptr<Block>& block = item->block;
    block->finished = false;
    // Other items of the block still run, and its timer stays set.
    if (--block->live > 0) return;
    // Invalidated so blockEnded never runs for a block that reports here instead.
    if (block->timer) block->timer->invalidate();
    reportLater(block);
}

void Animator::blockEnded(const std::shared_ptr<Block>& block) {
    std::vector<std::shared_ptr<Item>> ended;
    for (const auto& item : items_)
        if (item->block == block) ended.push_back(item);
    // Items are removed before showing, so each view settles on its model values.
    std::erase_if(items_, [&](const std::shared_ptr<Item>& item) { return item->block == block; });
    for (const auto& item : ended) show(*item->view, now());
    block->live = 0;
    // Called directly from the timer's callback, unlike reportLater.
    if (block->didStop) block->didStop(block->name, block->finished, block->context);
}

// A block without did-stop reports nothing.
void Animator::reportLater(const std::shared_ptr<Block>& block) {
    if (!block->didStop) return;
    RunLoop::main().perform([block] { block->didStop(block->name, block->finished, block->context); });
}

void Animator::viewLeftWindow(View& view) {
    // Iterates over a copy because interrupt erases from items_.
    for (const auto& item : std::vector(items_))
        if (item->view == &view) interrupt(item);
}

}  // namespace platform::ui
