#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "Quillet/ui/tablet/CCPopoverStack.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/RecordingNavHost.h"
#include "tests/support/ThemeFixture.h"
#include "tests/support/ToolkitOverlay.h"

namespace tablettest {

/// A white page of 320 x 200 points that is no page of the service (an image picker, say).
inline platform::Ref<platform::ui::ViewController> plainContent() {
    auto content = platform::makeRef<platform::ui::ViewController>();
    content->view()->setBackgroundColor(platform::Color::white());
    content->setContentSizeForViewInPopover({320, 200});
    return content;
}

/// Popovers over the library's first window in orientation 3 on the manual clock, anchored in a
/// full-screen host view turned as the session turns its screens, with a tap catcher behind them.
/// Pages are the service's pages of no rows on a recording host, made white.
class PopoverTest : public themetest::ThemeTest, protected testsupport::ToolkitOverlay {
protected:
    PopoverTest() {
        useTheme("tablet", {});
        session().setCurrentDeviceOrientation(3);
        hostView_->setTransform(session().workaroundTransformForCurrentDeviceOrientation());
        hostView_->setFrame(platform::CGRectMake(0, 0, 768, 1024));
        catcher_->setFrame(hostView_->bounds());
        hostView_->addSubview(catcher_);
        ui_->addSubview(hostView_);
    }
    ~PopoverTest() override {
        stack_.clearAll();
        for (const auto& page : pages_) page->willDealloc();
        run(1);
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
    }

    static quillet::CCPrivateSession& session() { return *quillet::CCPrivateSession::sharedInstance(); }

    platform::Ref<quillet::CCGenericTableViewController> page() {
        auto description = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
        description->initWithURL(platform::net::URL::parse("http://service.test/quillet/p" +
                                                           std::to_string(pages_.size()) + ".cuid"),
                                 10, 0);
        description->_mainDataDictionary = platform::Value::Dictionary{{"groups", platform::Value::Array{}}};
        auto page = platform::makeRef<quillet::CCGenericTableViewController>(
            description.get(), nullptr, navHost_.get(), std::nullopt, std::nullopt, false);
        page->tableView()->setBackgroundColor(platform::Color::white());
        page->setContentSizeForViewInPopover({320, 200});
        pages_.push_back(page);
        return page;
    }
    /// Presents `content` pointing left at `anchor` of the host view and puts it on the stack.
    platform::Ref<platform::ui::PopoverController> open(platform::ui::ViewController* content,
                                                        platform::CGRect anchor) {
        auto popover = platform::makeRef<platform::ui::PopoverController>(content);
        popover->setPopoverContentSize({320, 200}, false);
        popover->setPassthroughViews(stack_.passthroughViews());
        popover->presentPopoverFromRect(anchor, hostView_.get(), platform::ui::PopoverArrowDirectionLeft,
                                        false);
        stack_.add(popover.get(), stack_.normalisedRect(anchor, hostView_.get()));
        return popover;
    }
    /// The x of each popover's frame, bottom first.
    std::vector<float> frameXs() const {
        std::vector<float> xs;
        for (int i = 0; i < stack_.count(); ++i)
            xs.push_back(stack_.record(i).popover->frameView()->frame().origin.x);
        return xs;
    }
    /// The screen's pixel at a point of the popovers' upright layer (the screen's own points).
    testsupport::RGBA shownAtScreen(platform::CGPoint point) {
        ui_->displayIfNeeded();
        return testsupport::pixelAt(*ui_->snapshot(), int(point.x), int(point.y));
    }
    void tap(platform::CGPoint inWindow) {
        finger(SDL_FINGERDOWN, inWindow);
        finger(SDL_FINGERUP, inWindow);
    }
    /// A point of the screen as the window's portrait points (orientation 3).
    static platform::CGPoint inWindow(platform::CGPoint onScreenPoint) {
        return platform::CGPointMake(768 - onScreenPoint.y, onScreenPoint.x);
    }

    testsupport::RecordingNavSession navSession_;
    platform::Ref<testsupport::RecordingNavHost> navHost_ =
        platform::makeRef<testsupport::RecordingNavHost>();
    platform::Ref<platform::ui::View> hostView_ = platform::makeRef<platform::ui::View>();
    platform::Ref<quillet::CCEventButton> catcher_ = platform::makeRef<quillet::CCEventButton>();
    quillet::CCPopoverStack stack_{catcher_.get()};
    std::vector<platform::Ref<quillet::CCGenericTableViewController>> pages_;
};

}  // namespace tablettest
