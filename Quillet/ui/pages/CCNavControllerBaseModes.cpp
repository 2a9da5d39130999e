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

std::optional<std::string> CCNavControllerBase::openOnFirstBar(
    const std::function<void(bool full)>& useBar,
    const std::function<std::optional<std::string>()>& defaultUrl) {
    // Named after the bar's description, which does not exist yet: until it does, every fetch
    // result arrives here (the command URLs' answers among them).
    observeFetches(_currentUIDescription && _currentUIDescription->_url
                       ? std::optional(_currentUIDescription->_url->absoluteString())
                       : std::nullopt);
    const bool basic = opensWithBasicNavigation();
    _uiHasBeenActivated = !basic;
    useBar(!basic);
    if (!basic) CCNavSession::current().attemptToPrefetchTabs();
    const std::optional<std::string> firstUrl = firstPageUrl(basic, defaultUrl);
    if (!basic) loadUiDescription();
    if (firstUrl) observeFetches(*firstUrl);
    return firstUrl;
}

std::optional<std::string> CCNavControllerBase::firstPageUrl(
    bool basic, const std::function<std::optional<std::string>()>& defaultUrl) {
    if (!basic && _launchUrlStringMainNav) return std::exchange(_launchUrlStringMainNav, std::nullopt);
    if (_launchUrlStringBasicNav) return std::exchange(_launchUrlStringBasicNav, std::nullopt);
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

void CCNavControllerBase::loadUiDescription() {
    CCFetchQueue& fetch = CCNavSession::current().fetchQueue();
    if (_currentUIDescription) {
        fetch.queueServerData(_currentUIDescription.get(), 400, 0);
        return;
    }
    _currentUIDescription = pageForUrl(serviceBaseUrl() + "globalnav.cuid");
    // The bars stand already: the values the last opening left show at once, until newer ones come.
    if (_currentUIDescription->dataAvailable()) updateBars(*_currentUIDescription);
    if (_currentUIDescription->dataAvailable() && !_currentUIDescription->isCacheControlMutable()) return;
    fetch.queueServerData(_currentUIDescription.get(), 1, 0);
}

}  // namespace quillet
