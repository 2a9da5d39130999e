// How a main host opens, switches between its bars and closes.
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/CCLoginHandler.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

std::string CCNavControllerBase::serviceBaseUrl() { return CCNavSession::current().serviceBaseURL(); }

void CCNavControllerBase::logTabActivated(const std::string& tabId) {
    if (CCDataStore* store = CCDataStore::sharedInstance()) store->logUsageDataForTabActivated(tabId);
}

bool CCNavControllerBase::opensWithBasicNavigation() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    if (!session || !session->loginHandler().isFirstUiActivationToday() ||
        CCNavSession::current().reachabilityStatus() == 0)
        return false;
    session->loginHandler().setIsFirstUiActivationToday(false);
    return true;
}

std::optional<std::string> CCNavControllerBase::firstPageUrl(
    bool basic, std::optional<std::string>& mainLaunch, std::optional<std::string>& basicLaunch,
    const std::function<std::optional<std::string>()>& defaultUrl) {
    if (!basic && mainLaunch) return std::exchange(mainLaunch, std::nullopt);
    if (basicLaunch) return std::exchange(basicLaunch, std::nullopt);
    if (!basic) return defaultUrl();
    requestSplashScreenBanner();
    return serviceBaseUrl() + "splash.cuid";
}

void CCNavControllerBase::stopFetchingForSignOut() {
    CCNavSession::current().clearDataWithCompleteClean(true);
    CCNavSession::current().stopFetching();
}

void CCNavControllerBase::restartFetchingAfterSignOut() {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->loginHandler().setIsFirstUiActivationToday(true);
    platform::RunLoop::main().scheduleTimer(
        kFetchRestartDelay, false, [](platform::Timer&) { CCNavSession::current().startFetching(); });
}

void CCNavControllerBase::deactivateInterfaceLater() {
    platform::RunLoop::main().perform([] {
        if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
            session->interface().deactivateQuilletUI();
    });
}

void CCNavControllerBase::loadBarDescription(platform::Ref<CCUIDescription>& bar) {
    CCFetchQueue& fetch = CCNavSession::current().fetchQueue();
    if (bar) {
        fetch.queueServerData(bar.get(), 400, 0);
        return;
    }
    bar = pageForUrl(serviceBaseUrl() + "globalnav.cuid");
    if (bar->dataAvailable() && !bar->isCacheControlMutable()) return;
    fetch.queueServerData(bar.get(), 1, 0);
}

}  // namespace quillet
