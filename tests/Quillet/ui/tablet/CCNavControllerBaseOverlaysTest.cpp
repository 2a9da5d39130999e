/*
 * Runs the same overlay checks against three hosts: the tablet host, the phone's global nav
 * controller and a pull tab opened expanded. For each host, the test blocks and unblocks input,
 * asks twice for an SMS composer, then waits for the composer to report back. It checks that the
 * report is posted to the shown page's URL without adding history. hosts() gives how each host is
 * opened and whether it blocks, and the end of each loop pass closes whatever the fixture or the
 * test holds before the next host opens.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/ui/phone/CCGlobalNavController.h"
#include "Quillet/ui/pulltab/CCPullTabViewController.h"
#include "tests/Quillet/ui/pulltab/PullTabFixture.h"
#include "tests/Quillet/ui/tablet/TabletFixture.h"

namespace tablettest {
namespace {

using platform::Ref;
using platform::Value;
using quillet::CCNavControllerBase;

/// The three hosts over the tablet's window, each showing a page of the service.
class HostOverlaysTest : public TabletTest {
protected:
    struct Host {
        const char* name;
        // The tablet entry wraps the fixture's own host from open() in a Ref; the other two make
        // new controllers.
        std::function<Ref<CCNavControllerBase>(HostOverlaysTest&)> open;
        /// Whether it lays a blocker over everything when asked to.
        bool blocks;
    };
    static const std::vector<Host>& hosts() {
        // Built once on first call, then reused by every pass.
        static const std::vector<Host> kHosts = {
            {"tablet", [](HostOverlaysTest& test) { return Ref<CCNavControllerBase>(&test.open()); }, true},
            {"phone", [](HostOverlaysTest& test) { return test.openPhoneHost(); }, true},
            {"pull tab", [](HostOverlaysTest& test) { return test.openPullTab(); }, false},
        };
        return kHosts;
    }

    // The view goes into the window before viewDidLoad, and run(0.5) lets the profile page arrive.
    Ref<CCNavControllerBase> openPhoneHost() {
        auto host = platform::makeRef<quillet::CCGlobalNavController>(
            std::nullopt, std::string(kBase) + "profile.cuid", true);
        ui_->addSubview(host->view());
        host->viewDidLoad();
        run(0.5);
        return host;
    }
    /// Expanded on its first tab's page.
    Ref<CCNavControllerBase> openPullTab() {
        // Served first, so the pull tab's first page is in the fetch queue when it starts.
        serve("inbox.cuid?inTabbedView=1");
        quillet::CCPullTabLayout layout;
        // Both orientations use the same parsed tab skin; the optional is dereferenced unchecked.
        layout.portrait = {"pulltab/bottom/news_portrait", *quillet::JSONValue(pulltabtest::tabSkin())};
        layout.landscape = {"pulltab/bottom/news_landscape", *quillet::JSONValue(pulltabtest::tabSkin())};
        layout.overlayPosition = *quillet::JSONValue(pulltabtest::positionSkin());
        layout.startState = 3;
        // Kept in pullTab_ so the loop and the destructor can deactivate it.
        pullTab_ = platform::makeRef<quillet::CCPullTabViewController>(&pullTabDelegate_, ui_.get(), layout);
        run(1);
        return pullTab_;
    }
    // Deactivates a pull tab the loop did not get to close, for example after a failed ASSERT.
    ~HostOverlaysTest() override {
        if (pullTab_) pullTab_->deactivateWithAnimation(false);
    }

    pulltabtest::Delegate pullTabDelegate_;
    Ref<quillet::CCPullTabViewController> pullTab_;
};

TEST_F(HostOverlaysTest, EachHostLaysItsOverlaysOnTopAndAFinishedMessageTakesThePagesPlace) {
    for (const Host& kind : hosts()) {
        SCOPED_TRACE(kind.name);
        const Ref<CCNavControllerBase> host = kind.open(*this);
        quillet::CCUIDescription* shown = host->currentDisplayedUiDescription();
        ASSERT_TRUE(shown && shown->_url);
        const std::string shownUrl = shown->_url->absoluteString();
        // History depth before the composer; the posted result must not change it.
        const int pages = host->urlHistoryCount();

        host->blockUserInput(true);
        ASSERT_EQ(host->blockUiViewController() != nullptr, kind.blocks);
        // A Ref is kept so the blocker can be checked after the host lets go of it.
        const Ref<platform::ui::View> blocker(kind.blocks ? host->blockUiViewController()->view() : nullptr);
        if (blocker) {
            // The blocker must be the window's topmost view.
            EXPECT_EQ(ui_->subviews().back(), blocker);
        }
        host->blockUserInput(false);
        EXPECT_EQ(host->blockUiViewController(), nullptr);
        if (blocker) {
            EXPECT_EQ(blocker->superview(), nullptr);
        }

        // One composer at a time, over everything.
        host->initiateSendSMSMessage(std::string("Join me"), {"555"});
        quillet::CCSMSViewController* composer = host->smsViewController();
        ASSERT_NE(composer, nullptr);
        // A second request while one is open is ignored: the composer stays, and its recipients
        // remain {"555"}.
        host->initiateSendSMSMessage(std::string("Again"), {"556"});
        EXPECT_EQ(host->smsViewController(), composer);
        const Ref<platform::ui::View> dimmed(composer->view());
        EXPECT_EQ(ui_->subviews().back(), dimmed);

        // This machine has no composer: it tells the host of a failure on the next turn, and the
        // host reports that to the page's service in the page's place.
        run(0.1);
        EXPECT_EQ(host->smsViewController(), nullptr);
        EXPECT_EQ(dimmed->superview(), nullptr);
        EXPECT_EQ(host->urlHistoryCount(), pages);
        quillet::CCUIDescription* posted = host->currentDisplayedUiDescription();
        ASSERT_TRUE(posted && posted->_url);
        EXPECT_EQ(posted->_url->absoluteString(), shownUrl);
        // Missing or unparseable post data yields a null Value, so the checks below fail rather
        // than crash.
        const Value body = quillet::JSONValue(posted->_postData.value_or("")).value_or(Value());
        EXPECT_EQ(body["smsSent"]["result"].intValue(), 2);
        const Value& recipients = body["smsSent"]["recipients"];
        ASSERT_TRUE(recipients.isArray());
        // Only the first request's recipient, which confirms the second request was dropped.
        EXPECT_EQ(recipients.asArray(), Value::Array{"555"});

        // exchange clears the member first, so the destructor and the next pass do not close this
        // host again.
        if (host_) std::exchange(host_, nullptr)->removeFromWindow();
        if (pullTab_) std::exchange(pullTab_, nullptr)->deactivateWithAnimation(false);
        if (host->isViewLoaded()) host->view()->removeFromSuperview();
        // Lets pending delayed work finish before the next host opens.
        run(1);
    }
}

}  // namespace
}  // namespace tablettest
