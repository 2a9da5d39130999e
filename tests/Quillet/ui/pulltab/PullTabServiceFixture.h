#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Quillet/core/queues/CCFetchManager.h"
#include "platform/app/Device.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/Quillet/core/queues/QueueFixture.h"
#include "tests/Quillet/ui/pulltab/PullTabFixture.h"

namespace pulltabtest {

/// The pull tab over the real fetch manager, which fetches from and posts to the fake service on
/// loopback. Its first tab's page ("inbox.cuid") and the tab's own page are one row each unless a
/// test serves them otherwise.
class PullTabServiceTest : public PullTabTest {
protected:
    static constexpr const char* kOneRow = R"({"groups":[{"items":[{}]}]})";

    PullTabServiceTest() {
        session_->base = service_.baseURL();
        quillet::CCAbstractServerData::setSessionLink(session_);
        navSession_.realFetchManager = true;
        navSession_.base = service_.baseURL();
        quillet::CCFetchManager::sharedInstance()->startFetching();
        for (const char* page : {"inbox.cuid", "globalnav.cuid"}) service_.setPage(page, kOneRow);
    }
    ~PullTabServiceTest() override {
        if (tab_) tab_->deactivateWithAnimation(false);
        tab_ = nullptr;
        run(3);
        quillet::CCFetchManager::releaseSharedInstance();
        quillet::CCAbstractServerData::setSessionLink(nullptr);
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
        if (previousDevice_) platform::Device::setCurrent(*previousDevice_);
    }

    void usePhone() {
        platform::DeviceProfile profile = platform::Device::current();
        profile.idiom = platform::UserInterfaceIdiom::Phone;
        previousDevice_ = platform::Device::setCurrent(profile);
    }
    /// The tab on the bottom edge in `startState`, the tab views' rest at `phoneY` on the phone.
    quillet::CCPullTabViewController& openOnService(int startState = 3, bool twoStage = true,
                                                    int phoneY = 480) {
        quillet::CCPullTabLayout both = layout(0, startState);
        both.overlayPosition = *quillet::JSONValue(R"({
            "iPadFrames":[{"id":"portrait","x":224,"y":1024,"w":320,"h":400},
                          {"id":"landscapeleft","x":352,"y":768,"w":320,"h":400}],
            "iPhoneFrames":[{"id":"portrait","x":0,"y":)" +
                                                   std::to_string(phoneY) + R"(,"w":320,"h":400},
                            {"id":"landscapeleft","x":80,"y":)" +
                                                   std::to_string(phoneY) + R"(,"w":320,"h":400}]})");
        return open(both, twoStage);
    }
    /// Waits until the tab shows its first page with the page's data.
    bool firstPageArrives() {
        return runUntil([&] {
            quillet::CCGenericTableViewController* page = tab_->primaryViewController();
            return page && shownPage() == service_.baseURL() + "inbox.cuid?inTabbedView=1" &&
                   page->currentUIDescription()->dataAvailable();
        });
    }
    bool runUntil(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(condition, 30);
    }

    testsupport::FakeSocialServer service_;
    std::shared_ptr<quillet::testing::ScriptedSession> session_ =
        std::make_shared<quillet::testing::ScriptedSession>();
    std::optional<platform::DeviceProfile> previousDevice_;
};

}  // namespace pulltabtest
