#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/phone/CCGlobalNavController.h"
#include "platform/app/Device.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/Window.h"
#include "tests/support/RecordingNavHost.h"
#include "tests/support/ThemeFixture.h"
#include "tests/support/Touches.h"

namespace phonetest {

/// The test theme's bars. The global bar has three tabs, a back and a close button: 320 x 160
/// below the page in portrait, the same items in a 160 x 320 column in landscape. The basic bar
/// has the splash tab instead. A two-button dialog for the push notice.
inline themetest::Entries phoneTheme() {
    const std::string portraitButtons = R"(
            {"id":"backbutton","type":"button","x":0,"y":0,"w":60,"h":40},
            {"id":"closebutton","type":"button","x":260,"y":0,"w":60,"h":40})";
    const std::string landscapeButtons = R"(
            {"id":"backbutton","type":"button","x":0,"y":0,"w":60,"h":40},
            {"id":"closebutton","type":"button","x":100,"y":0,"w":60,"h":40})";
    return {
        {"globalnav_portrait.ctd", R"({"items":[
            {"id":"background","type":"image","x":0,"y":0,"w":320,"h":160},
            {"id":"profiletab","type":"tab","href":"profile.cuid","x":0,"y":60,"w":100,"h":80},
            {"id":"leaderboardtab","type":"tab","href":"leaderboard.cuid","x":110,"y":60,"w":100,"h":80},
            {"id":"challengestab","type":"tab","href":"challenges.cuid","x":220,"y":60,"w":100,"h":80},)" +
                                       portraitButtons + "]}"},
        {"globalnav_landscape.ctd", R"({"items":[
            {"id":"background","type":"image","x":0,"y":0,"w":160,"h":320},
            {"id":"profiletab","type":"tab","href":"profile.cuid","x":40,"y":60,"w":80,"h":70},
            {"id":"leaderboardtab","type":"tab","href":"leaderboard.cuid","x":40,"y":140,"w":80,"h":70},
            {"id":"challengestab","type":"tab","href":"challenges.cuid","x":40,"y":220,"w":80,"h":70},)" +
                                        landscapeButtons + "]}"},
        {"basicnav_portrait.ctd", R"({"items":[
            {"id":"background","type":"image","x":0,"y":0,"w":320,"h":160},
            {"id":"splashtab","type":"tab","href":"splash.cuid","x":110,"y":60,"w":100,"h":80},)" +
                                      portraitButtons + "]}"},
        {"basicnav_landscape.ctd", R"({"items":[
            {"id":"background","type":"image","x":0,"y":0,"w":160,"h":320},
            {"id":"splashtab","type":"tab","href":"splash.cuid","x":40,"y":140,"w":80,"h":70},)" +
                                       landscapeButtons + "]}"},
        {"dialog_twobutton.ctd", R"({"items":[
            {"id":"background","type":"image","x":0,"y":0,"w":280,"h":200},
            {"id":"button1","type":"button","x":20,"y":140,"w":100,"h":40},
            {"id":"button2","type":"button","x":160,"y":140,"w":100,"h":40}]})"},
    };
}

/// Hears what the session tells the game.
class GameDelegate : public quillet::QuilletSessionDelegate {
public:
    void quilletUiDeactivated() override { ++deactivated; }
    void challengeStartedWithGameConfig(const std::string&) override { ++challengesStarted; }
    int deactivated = 0;
    int challengesStarted = 0;
};

/// A phone (its idiom, a 480 x 320 screen) held upright, with the toolkit's 320 x 480 window on a
/// manual clock and the session started; not the first opening of the day, so the global bar
/// shows. Pages of no rows are held by the recording fetch queue as served.
class PhoneTest : public themetest::ThemeTest {
protected:
    static constexpr const char* kBase = "http://service.test/quillet/";

    PhoneTest() {
        platform::DeviceProfile profile = platform::Device::current();
        profile.idiom = platform::UserInterfaceIdiom::Phone;
        profile.screenSize = {480, 320};
        profile.systemVersion = "5.0";
        profile.model = "iPhone";
        previousProfile_ = platform::Device::setCurrent(profile);
        platform::RunLoop::main().setClock(clock_);
        window_->makeKeyAndVisible();
        useTheme("phone", phoneTheme());
        // Nothing of the session's own reaches a real service.
        quillet::CCPrivateSession::setServiceBaseURL("http://127.0.0.1:9/quillet/");
        session().setThemeStore(quillet::CCTheming::sharedInstance());
        session().sessionActivatedWithAppID("app", &game_, 1.0, "phone", "secret");
        session().setCurrentDeviceOrientation(1);
        session().loginHandler().setIsFirstUiActivationToday(false);
        for (const char* page :
             {"profile.cuid", "leaderboard.cuid", "challenges.cuid", "splash.cuid", "logout", "second.cuid"})
            serve(page);
    }
    ~PhoneTest() override {
        if (host_ && host_->isViewLoaded()) host_->view()->removeFromSuperview();
        host_ = nullptr;
        for (const auto& view : std::vector(window_->subviews())) view->removeFromSuperview();
        platform::RunLoop::main().runFor(1);
        session().setThemeStore(nullptr);
        quillet::CCPrivateSession::setServiceBaseURL(quillet::CCPrivateSession::defaultServiceBaseURL());
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
        platform::RunLoop::main().setClock(nullptr);
        platform::Device::setCurrent(previousProfile_);
    }

    static quillet::CCPrivateSession& session() { return *quillet::CCPrivateSession::sharedInstance(); }
    static std::string url(const std::string& page) { return kBase + page; }

    /// A page the fetch queue holds as arrived, with `data` (no rows by default).
    platform::Ref<quillet::CCUIDescription> serve(const std::string& page,
                                                  platform::Value::Dictionary data = {
                                                      {"groups", platform::Value::Array{}}}) {
        auto description = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
        description->initWithURL(platform::net::URL::parse(url(page)), 10, 0);
        description->_mainDataDictionary = std::move(data);
        navSession_.fetch.hold(description.get());
        return description;
    }
    /// Opens the host as the session does, over the window, its first page on `tab`.
    quillet::CCGlobalNavController& open(std::optional<std::string> tab = "profiletab") {
        host_ = platform::makeRef<quillet::CCGlobalNavController>(std::move(tab), std::nullopt, true);
        window_->addSubview(host_->view());
        host_->viewDidLoad();
        run(0.5);
        return *host_;
    }
    /// Turns the device and tells the host, as the session does.
    void turn(int orientation) {
        const int from = session().currentDeviceOrientation();
        session().setCurrentDeviceOrientation(orientation);
        host_->didRotateFromInterfaceOrientation(from);
    }
    /// The URL of the page on screen, or "".
    std::string shownPage() const {
        quillet::CCUIDescription* shown = host_->currentDisplayedUiDescription();
        return shown && shown->_url ? shown->_url->absoluteString() : "";
    }
    /// The bar on screen.
    quillet::CCSkinnedView& bar() const {
        return host_->portraitNavBarView()->isHidden() ? *host_->landscapeNavBarView()
                                                       : *host_->portraitNavBarView();
    }
    /// A finger's tap on the bar on screen, at a point of its own: routed from the screen through
    /// the window's views (and the host's turn) as a finger is.
    void press(platform::CGPoint onBar) {
        const platform::CGPoint onScreen = platform::CGPointApplyAffineTransform(
            bar().convertPointToView(onBar, nullptr), window_->screen().windowToScreen());
        const platform::TouchSet finger = testsupport::touchesAt({onScreen});
        router_.deliver(platform::TouchPhase::Began, finger, 0);
        router_.deliver(platform::TouchPhase::Ended, finger, 0);
    }
    void run(double seconds) { platform::RunLoop::main().runFor(seconds); }

    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(100);
    platform::Ref<platform::ui::Window> window_ =
        platform::makeRef<platform::ui::Window>(platform::CGRectMake(0, 0, 320, 480));
    platform::ui::TouchRouter router_{window_.get()};
    testsupport::RecordingNavSession navSession_;
    GameDelegate game_;
    platform::Ref<quillet::CCGlobalNavController> host_;

private:
    platform::DeviceProfile previousProfile_;
};

}  // namespace phonetest
