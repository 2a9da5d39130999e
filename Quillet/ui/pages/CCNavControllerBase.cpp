/*
 * Implements the navigation host's shared bookkeeping. A process-wide list of live hosts lets a
 * link from outside any page be routed to one host. Form dictionaries are kept per page URL and
 * shared by pointer. The page history is a stack of URLs with scroll offsets. Each host starts
 * observing "tablelink" in `loadView`, and `isIntendedRecipientOfNotification` filters out the
 * links that belong to other hosts.
 */
#include "Quillet/ui/pages/CCNavControllerBase.h"

#include <algorithm>

#include "Quillet/core/server/CCImageData.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/foundation/Log.h"

namespace quillet {

namespace {

/// Every host alive, in order of creation: the recipient test looks for the one that holds a view.
std::vector<CCNavControllerBase*>& liveHosts() {
    // A function-local static, built on first use. The constructor adds each host and the
    // destructor erases it, so the list holds exactly the live hosts.
    static std::vector<CCNavControllerBase*> hosts;
    return hosts;
}

/// The page a link comes from: the page itself, or the page a skinned view of it answers to.
const CCGenericTableViewController* pageOfSender(const platform::Object* sender) {
    // A skinned view counts only when its delegate is itself a page; otherwise the sender is
    // treated as outside any page.
    if (auto* page = dynamic_cast<const CCGenericTableViewController*>(sender)) return page;
    if (auto* view = dynamic_cast<const CCSkinnedView*>(sender))
        return dynamic_cast<const CCGenericTableViewController*>(view->delegate());
    return nullptr;
}

}  // namespace

CCNavControllerBase::CCNavControllerBase() { liveHosts().push_back(this); }

CCNavControllerBase::CCNavControllerBase(std::optional<std::string> defaultTabId,
                                         std::optional<std::string> urlString, bool loginRequired)
    : CCNavControllerBase() {
    _defaultTabId = std::move(defaultTabId);
    (loginRequired ? _launchUrlStringMainNav : _launchUrlStringBasicNav) = std::move(urlString);
    if (_defaultTabId) logTabActivated(*_defaultTabId);
}

CCNavControllerBase::~CCNavControllerBase() {
    // The observation is dropped before the host leaves the list, so no link reaches a host being
    // destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    std::erase(liveHosts(), this);
}

void CCNavControllerBase::loadView() {
    ViewController::loadView();
    // A nullptr sender means every sender's links arrive here, which is why each link is filtered
    // per host.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::string(kTableLinkNotification), nullptr,
        [this](const platform::Notification& notification) { listItemSelectedNotification(notification); });
}

const CCNavControllerBase* CCNavControllerBase::hostForLinkFromOutsidePages(const platform::Object* sender) {
    if (auto* view = dynamic_cast<const platform::ui::View*>(sender)) {
        // The first host in creation order whose loaded view contains the sender wins. Hosts
        // without a loaded view are skipped.
        for (CCNavControllerBase* host : liveHosts())
            if (host->isViewLoaded() && view->isDescendantOfView(host->view())) return host;
    }
    const auto& hosts = liveHosts();
    // Fallback order: the first main host, else the first host of any kind, else nullptr when
    // there is none.
    const auto main = std::find_if(hosts.begin(), hosts.end(), [](auto* host) { return host->isMainHost(); });
    if (main != hosts.end()) return *main;
    return hosts.empty() ? nullptr : hosts.front();
}

bool CCNavControllerBase::isIntendedRecipientOfNotification(
    const platform::Notification& notification) const {
    // A page's link is decided only by the page's own host, never by which view contains it.
    if (const CCGenericTableViewController* page = pageOfSender(notification.sender))
        return page->navController() == this;
    return hostForLinkFromOutsidePages(notification.sender) == this;
}

CCFormModel CCNavControllerBase::formModelForUrlString(const std::string& urlString) {
    // `operator[]` inserts an empty slot for a new URL. For example, the first call for "a" makes
    // a dictionary and a later call returns the same pointer, so edits are shared by every holder.
    CCFormModel& form = _formModelHeap[urlString];
    if (!form) form = std::make_shared<platform::Value::Dictionary>();
    return form;
}

CCFormModel CCNavControllerBase::existingFormModel(const std::string& urlString) const {
    const auto found = _formModelHeap.find(urlString);
    // Unlike `formModelForUrlString`, this never inserts an entry.
    return found == _formModelHeap.end() ? nullptr : found->second;
}

void CCNavControllerBase::removeUrlStringFromFormModel(const std::string& urlString) {
    // Erasing an unknown URL does nothing. Holders of the pointer keep their dictionary after the
    // erase.
    _formModelHeap.erase(urlString);
}

CCFormModel CCNavControllerBase::topPageForm() {
    CCUIDescription* top = currentDisplayedUiDescription();
    // nullptr when no page is on top or the top page has no URL.
    return top && top->_url ? existingFormModel(top->_url->absoluteString()) : nullptr;
}

void CCNavControllerBase::addUrlHistoryItemWithUrl(const platform::net::URL& url) {
    _viewUrlStack.emplace_back(url);
}

void CCNavControllerBase::updatePreviousUrlHistoryItemWithOffset(platform::CGPoint offset) {
    if (!_viewUrlStack.empty()) _viewUrlStack.back().set_rowOffset(offset);
}

void CCNavControllerBase::removeLastUrlHistoryItem() {
    if (!_viewUrlStack.empty()) _viewUrlStack.pop_back();
}

CCViewUrlHistory* CCNavControllerBase::lastUrlHistoryItem() {
    return _viewUrlStack.empty() ? nullptr : &_viewUrlStack.back();
}

void CCNavControllerBase::requestSplashScreenBanner() {
    CCNavSession& session = CCNavSession::current();
    // The file name is appended directly to the base URL, with no separator added.
    const auto url = platform::net::URL::parse(session.serviceBaseURL() + "advert_global.img");
    if (!url) {
        platform::logMessage("The splash banner has no address: the service's base URL is unknown");
        return;
    }
    auto banner = platform::Ref<CCImageData>::adopt(new CCImageData);
    // When the image data cannot be initialised, nothing is queued and nothing is logged.
    if (!banner->initWithURL(url)) return;
    banner->_placeInPermanentCache = true;
    session.fetchQueue().queueServerData(banner, 10, 0);
}

void CCNavControllerBase::initiateInAppPurchaseWithUrlString(const std::string& urlString) {
    purchase_.initiateInAppPurchaseWithUrlString(urlString);
}

}  // namespace quillet
