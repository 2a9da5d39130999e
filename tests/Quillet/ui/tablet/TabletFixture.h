#pragma once

#include <string>
#include <vector>

#include "Quillet/ui/tablet/CCPadTabController.h"
#include "platform/app/Device.h"
#include "tests/Quillet/ui/tablet/PopoverFixture.h"
#include "tests/support/SocialScreens.h"

namespace tablettest {

/// Hears what the session tells the game.
class GameDelegate : public quillet::QuilletSessionDelegate {
public:
    void quilletiPadPopoversActivated(bool activated) override { popovers.push_back(activated); }
    void quilletUiDeactivated() override { ++deactivated; }
    std::vector<bool> popovers;
    int deactivated = 0;
};

/// The tablet host over the first window, its pages held by the recording fetch queue as served.
class TabletTest : public PopoverTest {
protected:
    static constexpr const char* kBase = "http://service.test/quillet/";

    TabletTest() {
        useTheme("tablet", testsupport::tabletBarFiles(solidPng(92, 626, 255, 0, 0)));
        platform::DeviceProfile profile = platform::Device::current();
        profile.systemVersion = "5.0";
        previousProfile_ = platform::Device::setCurrent(profile);
        session().sessionActivatedWithAppID("app", &game_, 1.0, "tablet", "secret");
        // Not the first opening today: the full bar.
        session().loginHandler().setIsFirstUiActivationToday(false);
        for (const char* page :
             {"profile.cuid", "leaderboard.cuid", "challenges.cuid", "splash.cuid", "logout"})
            serve(page);
    }
    ~TabletTest() override {
        if (host_) host_->removeFromWindow();
        host_ = nullptr;
        run(1);
        platform::Device::setCurrent(previousProfile_);
    }

    /// A page of one row the fetch queue holds as arrived.
    platform::Ref<quillet::CCUIDescription> serve(const std::string& page) {
        auto description = platform::Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
        description->initWithURL(platform::net::URL::parse(kBase + page), 10, 0);
        description->_mainDataDictionary = platform::Value::Dictionary{{"groups", platform::Value::Array{}}};
        navSession_.fetch.hold(description.get());
        return description;
    }
    /// Opens the host as the session does, its first page on `tab`.
    quillet::CCPadTabController& open(std::optional<std::string> tab = "profiletab",
                                      bool loginRequired = true) {
        host_ = platform::makeRef<quillet::CCPadTabController>(std::move(tab), std::nullopt, loginRequired);
        host_->view();
        host_->viewDidLoad();
        run(0.5);
        return *host_;
    }
    /// The URL of the page in the top popover, or "".
    std::string topPage() const {
        quillet::CCGenericTableViewController* page = host_->currentDisplayedGenericTableViewController();
        return page && page->currentUIDescription() ? page->currentUIDescription()->_url->absoluteString()
                                                    : "";
    }
    /// A point of the bar (its own coordinates, landscape) as the window's portrait points.
    platform::CGPoint barPoint(float x, float y) const {
        return host_->leftBarView()->convertPointToView({x, y}, nullptr);
    }

    GameDelegate game_;
    platform::Ref<quillet::CCPadTabController> host_;

private:
    platform::DeviceProfile previousProfile_;
};

}  // namespace tablettest
