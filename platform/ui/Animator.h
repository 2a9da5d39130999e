#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace platform::ui {

/// The properties of a view that animate.
enum class AnimatedProperty { Bounds, Center, Transform, Alpha, BackgroundColor };

/// View animations: changes made between begin() and commit() move the model at once (hit tests
/// and conversions see the final values) while the screen shows them easing in and out from the
/// old values over the block's duration, after its delay, on the main run loop's clock. The end of
/// each block is a run-loop timer, so blocks end in the order they were committed, and a block's
/// did-stop is told whether everything in it ran to its end: a later change of the same property
/// (animated or not) or the view leaving its window cuts an animation short. An empty block, or
/// one committed while animations are off, reports finished on the next turn of the loop. While
/// anything animates the views are marked for display at the screen's refresh rate.
class Animator {
public:
    using DidStop = std::function<void(const std::string& name, bool finished, void* context)>;
    static constexpr double kDefaultDuration = 0.2;

    static Animator& shared();

    /// Opens a block; blocks nest, and changes go to the innermost.
    void begin(std::string name, void* context);
    void setDuration(double seconds);
    void setDelay(double seconds);
    /// Animations of this block start from what is shown rather than from the model.
    void setBeginsFromCurrentState(bool fromCurrent);
    void setDidStop(DidStop didStop);
    void commit();

    bool isEnabled() const { return enabled_; }
    /// Off: changes in blocks apply at once.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// Whether anything animates or waits for its delay.
    bool isAnimating() const { return !items_.empty(); }
    /// Brings what the views show to the clock's time.
    void update();

    // Called by views.
    /// Before `property` of `view` changes in its model.
    void willChange(View& view, AnimatedProperty property);
    /// The view left its window: its animations end unfinished.
    void viewLeftWindow(View& view);

private:
    struct Block;
    struct Item;
    class Ticker;
    Animator();

    /// Ends an item short of its end; its block reports unfinished once nothing of it is left.
    void interrupt(const std::shared_ptr<Item>& item);
    void blockEnded(const std::shared_ptr<Block>& block);
    /// Tells the block's did-stop on the next turn of the loop.
    void reportLater(const std::shared_ptr<Block>& block);
    /// Shows what `view`'s animations show at `time`, and marks the areas it leaves and takes.
    void show(View& view, double time);

    std::vector<std::shared_ptr<Block>> open_;
    std::vector<std::shared_ptr<Item>> items_;
    std::shared_ptr<Ticker> ticker_;
    bool enabled_ = true;
};

}  // namespace platform::ui
