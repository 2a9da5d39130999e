#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Button;
class Label;
class NavigationBar;

/// The system's own bar buttons.
enum class BarButtonSystemItem { Cancel = 1 };
/// How a bar button looks: a plain border, or the stronger one of the button that finishes.
enum class BarButtonItemStyle { Bordered = 1, Done = 2 };

/// A button of a navigation bar: a title in a style, and what a press does.
class BarButtonItem : public Object {
public:
    using Action = std::function<void(BarButtonItem&)>;

    /// "Cancel", bordered.
    BarButtonItem(BarButtonSystemItem item, Action action);
    BarButtonItem(std::string title, BarButtonItemStyle style, Action action);

    const std::string& title() const { return title_; }
    BarButtonItemStyle style() const { return style_; }
    /// What the bar's button does when pressed.
    void press();

protected:
    ~BarButtonItem() override = default;

private:
    std::string title_;
    BarButtonItemStyle style_;
    Action action_;
};

/// What a navigation bar shows: a title, a prompt line above it, and a button at each side.
class NavigationItem : public Object {
public:
    explicit NavigationItem(std::string title = "");

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    /// A line over the bar; "" for none.
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt);
    BarButtonItem* leftBarButtonItem() const { return left_.get(); }
    void setLeftBarButtonItem(BarButtonItem* item);
    BarButtonItem* rightBarButtonItem() const { return right_.get(); }
    void setRightBarButtonItem(BarButtonItem* item);

protected:
    ~NavigationItem() override = default;

private:
    friend class NavigationBar;
    void changed();

    std::string title_, prompt_;
    Ref<BarButtonItem> left_, right_;
    NavigationBar* bar_ = nullptr;  // the bar showing it, which outlives its hold on the item
};

/// A bar across the top of a screen showing its top item: the title in the middle, the item's
/// buttons at the sides, and its prompt, when it has one, in a line above. 44 points high, 74
/// with a prompt (sizeThatFits).
class NavigationBar : public View {
public:
    static constexpr float kBarHeight = 44;
    static constexpr float kPromptHeight = 30;

    explicit NavigationBar(CGRect frame = CGRectZero);

    void pushNavigationItem(NavigationItem* item, bool animated);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    const std::vector<Ref<NavigationItem>>& items() const { return items_; }

    /// The width asked for (the bar's own when 0) and the height of the bar and its prompt.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

protected:
    ~NavigationBar() override;

private:
    friend class NavigationItem;
    /// Makes the labels and buttons of the top item again.
    void showTopItem();
    Ref<Button> buttonFor(BarButtonItem* item);

    std::vector<Ref<NavigationItem>> items_;
    Ref<Label> titleLabel_, promptLabel_;
    Ref<Button> leftButton_, rightButton_;
};

}  // namespace platform::ui
