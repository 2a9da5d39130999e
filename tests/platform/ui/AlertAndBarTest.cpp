#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "tests/platform/ui/OverlayFixture.h"

namespace platform::ui {
namespace {

class RecordingAlertDelegate : public AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override {
        pressed.push_back(alert.buttonTitleAtIndex(index) + " " + std::to_string(index));
    }
    std::vector<std::string> pressed;
};

/// The buttons a view holds, depth first.
void collectButtons(View* view, std::vector<Button*>& buttons) {
    for (const Ref<View>& subview : view->subviews()) {
        if (auto* button = dynamic_cast<Button*>(subview.get())) buttons.push_back(button);
        collectButtons(subview.get(), buttons);
    }
}

class AlertAndBarTest : public testsupport::OverlayTest {
protected:
    /// The middle of `view` in the host's points (the screen's).
    CGPoint middleOf(View* view) {
        const CGRect box = view->convertRectToView(view->bounds(), host_.get());
        return CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
    }
    void tapOn(View* view) {
        const CGPoint at = middleOf(view);
        tap(at.x, at.y);
    }

    RecordingAlertDelegate delegate_;
};

TEST_F(AlertAndBarTest, AnAlertReportsThePressedIndexAndSwallowsOtherTouches) {
    int behindPresses = 0;
    auto behind = makeRef<Button>(CGRectMake(10, 10, 100, 40));
    behind->addTarget([&](Button&, Event*) { ++behindPresses; }, ControlEventTouchUpInside);
    host_->addSubview(behind);

    const struct {
        const char* name;
        std::string cancel;
        std::vector<std::string> others;
        std::size_t pressedButton;  // in the panel's order: side by side, or one under the other
        std::string expected;
    } cases[] = {
        {"cancel at the left of two", "Cancel", {"OK"}, 0, "Cancel 0"},
        {"the other of two", "Cancel", {"OK"}, 1, "OK 1"},
        {"three without cancel", "", {"A", "B", "C"}, 2, "C 2"},
        {"cancel made last of three", "No", {"Yes", "Maybe"}, 0, "No 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_.pressed.clear();
        auto alert = makeRef<AlertView>("Title", "A message long enough to wrap onto more than one line.",
                                        &delegate_, c.cancel, c.others);
        EXPECT_EQ(c.cancel.empty() ? -1 : 0, alert->cancelButtonIndex());
        EXPECT_EQ("", alert->buttonTitleAtIndex(alert->numberOfButtons()));
        alert->show();
        ASSERT_TRUE(alert->isVisible());
        ui_->layoutIfNeeded();

        tapOn(behind);
        EXPECT_EQ(0, behindPresses) << "the cover swallows it";
        EXPECT_TRUE(delegate_.pressed.empty());

        std::vector<Button*> buttons;
        collectButtons(alert, buttons);
        ASSERT_EQ(std::size_t(alert->numberOfButtons()), buttons.size());
        // Panel order: by position, top to bottom then left to right.
        std::sort(buttons.begin(), buttons.end(), [&](Button* a, Button* b) {
            const CGPoint pa = middleOf(a), pb = middleOf(b);
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        if (!c.cancel.empty() && buttons.size() > 2)
            std::rotate(buttons.begin(), buttons.end() - 1, buttons.end());
        tapOn(buttons[c.pressedButton]);
        EXPECT_EQ(std::vector<std::string>{c.expected}, delegate_.pressed);
        EXPECT_FALSE(alert->isVisible());
    }
    tapOn(behind);
    EXPECT_EQ(1, behindPresses) << "gone with the alert";
}

TEST_F(AlertAndBarTest, ANavigationBarShowsItsTopItemsButtonsAndPrompt) {
    std::vector<std::string> pressed;
    auto bar = makeRef<NavigationBar>(CGRectMake(0, 0, 540, 10));
    auto item = makeRef<NavigationItem>("server.example");
    item->setLeftBarButtonItem(makeRef<BarButtonItem>(
        BarButtonSystemItem::Cancel, [&](BarButtonItem& b) { pressed.push_back(b.title()); }));
    item->setRightBarButtonItem(makeRef<BarButtonItem>(
        "Login", BarButtonItemStyle::Done, [&](BarButtonItem& b) { pressed.push_back(b.title()); }));
    bar->pushNavigationItem(item, false);
    bar->sizeToFit();
    EXPECT_EQ(CGSizeMake(540, NavigationBar::kBarHeight), bar->frame().size);
    host_->addSubview(bar);
    EXPECT_EQ(BarButtonItemStyle::Bordered, item->leftBarButtonItem()->style());

    ui_->layoutIfNeeded();
    std::vector<Button*> buttons;
    collectButtons(bar, buttons);
    ASSERT_EQ(2u, buttons.size());
    EXPECT_LT(middleOf(buttons[0]).x, 100);
    EXPECT_GT(middleOf(buttons[1]).x, 440);
    tapOn(buttons[1]);
    tapOn(buttons[0]);
    EXPECT_EQ((std::vector<std::string>{"Login", "Cancel"}), pressed);

    item->setPrompt("Login to this secure server.");
    bar->sizeToFit();
    EXPECT_EQ(NavigationBar::kBarHeight + NavigationBar::kPromptHeight, bar->frame().size.height);
    ui_->layoutIfNeeded();
    buttons.clear();
    collectButtons(bar, buttons);
    ASSERT_EQ(2u, buttons.size());
    EXPECT_GT(buttons[0]->frame().origin.y, NavigationBar::kPromptHeight)
        << "the buttons sit under the prompt";
}

}  // namespace
}  // namespace platform::ui
