#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/RecordingFetchQueue.h"

// A navigation host and the session under it, each writing down what it is asked, for the tests
// of the pages, the dispatcher and the hosts built on them. Header-only: the library they record
// for is the test binary's.
namespace testsupport {

using Calls = std::vector<std::string>;

/// A dialog a recording host put up: its title, and whom its buttons answer.
class RecordedDialog : public quillet::CCSessionDialog {
public:
    // The delegate is not owned; the test must keep it alive until its last press.
    RecordedDialog(std::string title, quillet::CCSessionDialogDelegate* delegate)
        : title(std::move(title)), delegate(delegate) {}
    // Only marks the dialog, so tests can check it was dismissed.
    void removeView() override { removed = true; }
    /// As the player pressing a button.
    void press(const std::string& buttonId) {
        // Without a delegate, pressing a button does nothing.
        if (delegate) delegate->dialogButtonPressed(this, buttonId);
    }

    std::string title;
    quillet::CCSessionDialogDelegate* delegate;
    bool removed = false;

protected:
    // Protected, so dialogs live only through Ref and are never deleted directly.
    ~RecordedDialog() override = default;
};

/// A host showing nothing: each call becomes a line of `calls`, pushed pages are kept, the page
/// on top is whatever the test says.
class RecordingNavHost : public quillet::CCNavControllerBase {
public:
    Calls calls;
    // Holding Refs keeps each pushed page alive after the call returns.
    std::vector<platform::Ref<quillet::CCUIDescription>> pushed;
    std::vector<platform::Ref<RecordedDialog>> dialogs;
    // Set by the test; currentDisplayedUiDescription hands it out, null when unset.
    platform::Ref<quillet::CCUIDescription> top;
    bool mainHost = true;

    // Spelled YES or NO, so a test can compare the whole logged line.
    static std::string flag(bool value) { return value ? "YES" : "NO"; }
    static std::string urlOf(const quillet::CCUIDescription* page) {
        // "(none)" covers both a null page and a page without a URL.
        return page && page->_url ? page->_url->absoluteString() : "(none)";
    }

    bool isMainHost() const override { return mainHost; }

    void genericTableViewControllerFailedToLoadPage(quillet::CCGenericTableViewController*) override {
        calls.push_back("failed");
    }
    void genericTableViewControllerLoadedPage(quillet::CCGenericTableViewController*) override {
        calls.push_back("loaded");
    }
    void displayIncomingPushNotice(const std::string& alert, const std::string& url,
                                   const std::string& tab) override {
        calls.push_back("push notice " + alert + " " + url + " " + tab);
    }
    void loadUiDescription() override { calls.push_back("load bar"); }
    void activateGlobalNavUiAsGuest(bool guest, const std::string& tab,
                                    const std::optional<std::string>& url) override {
        // With tab "home" and no URL, the line is "activate guest=YES home".
        calls.push_back("activate guest=" + flag(guest) + " " + tab + (url ? " " + *url : ""));
    }
    void activateBasicNavUiWithTab(bool withTab) override { calls.push_back("basic " + flag(withTab)); }
    void pushView(quillet::CCUIDescription* page, const std::optional<std::string>& tab, int animation,
                  bool noStackPush) override {
        pushed.emplace_back(page);
        calls.push_back("push " + urlOf(page) + " tab=" + tab.value_or("(shown)") +
                        " kind=" + std::to_string(animation) + " nostack=" + flag(noStackPush));
    }
    void popViewWithAnimation(int animation) override { calls.push_back("pop " + std::to_string(animation)); }
    void initiateImagePickerWithType(unsigned type, const std::string& url, platform::CGRect rect,
                                     platform::ui::View* view) override {
        calls.push_back("picker " + std::to_string(type) + " " + url + " " +
                        platform::NSStringFromCGRect(rect) + (view ? " with view" : " no view"));
    }
    void initiateFacebookLogin() override { calls.push_back("facebook login"); }
    void initiateFacebookLogout() override { calls.push_back("facebook logout"); }
    void initiateFacebookPublish(const platform::Value::Dictionary& info) override {
        // Only the "publishinfo" entry is logged; without it the line reads "facebook publish
        // (none)".
        const platform::Value* publish = info.find("publishinfo");
        calls.push_back("facebook publish " + (publish ? publish->stringValue() : std::string("(none)")));
    }
    void initiateTwitterLogin() override { calls.push_back("twitter login"); }
    void initiateTwitterLogout(const std::string& rest) override {
        calls.push_back("twitter logout [" + rest + "]");
    }
    void initiateTwitterProcessPin(const std::optional<std::string>& pin) override {
        calls.push_back("twitter pin " + pin.value_or("(none)"));
    }
    void initiateSendSMSMessage(const std::optional<std::string>& text,
                                const std::vector<std::string>& recipients) override {
        // Recipients follow "to" in order; an empty list leaves "sms hi to".
        std::string line = "sms " + text.value_or("(none)") + " to";
        for (const std::string& recipient : recipients) line += " " + recipient;
        calls.push_back(line);
    }
    void initiateAffiliateRedirect(const platform::net::URL& url) override {
        calls.push_back("affiliate " + url.absoluteString());
    }
    quillet::CCUIDescription* currentDisplayedUiDescription() override { return top.get(); }
    void clearTopTableSelection() override { calls.push_back("clear selection"); }
    void blockUserInput(bool block) override { calls.push_back(block ? "block" : "unblock"); }
    platform::Ref<quillet::CCSessionDialog> showPageDialog(
        quillet::CCUIDescription* description, platform::ui::View*,
        quillet::CCSessionDialogDelegate* delegate) override {
        // The title comes from the flat element's "title". A null description or missing element
        // gives an empty title, logged as "dialog " with its trailing space.
        const platform::Value* element = description ? description->flatUIElement() : nullptr;
        auto dialog =
            platform::makeRef<RecordedDialog>(element ? (*element)["title"].stringValue() : "", delegate);
        // Kept so a test can press its buttons later; the caller shares ownership through the
        // returned Ref.
        dialogs.push_back(dialog);
        calls.push_back("dialog " + dialog->title);
        return dialog;
    }
    // No lookup: tab "home" gives "tab:home".
    std::string tabUrlStringForTabId(const std::string& tab) override { return "tab:" + tab; }
    void genericTableViewControllerGotBackNav() override { calls.push_back("back"); }
    void prefetchUrlLoaded() override { calls.push_back("prefetch loaded"); }
    void noPrefetchUrlsToLoad() override { calls.push_back("no prefetch"); }

    // The purchase's needs.
    void displayOneButtonDialog(const std::string& title, const std::string&, const std::string&) override {
        // Logs the same kind of line as showPageDialog but keeps no RecordedDialog; the message
        // and button texts are dropped.
        calls.push_back("dialog " + title);
    }
    void pushViewInPlaceOfLastPage(quillet::CCUIDescription* page,
                                   std::function<void(bool)> answered) override {
        pushed.emplace_back(page);
        // Kept for the test to call with the purchase's outcome; a later call replaces it.
        purchaseAnswered = std::move(answered);
        calls.push_back("replace " + urlOf(page));
    }
    std::function<void(bool)> purchaseAnswered;

protected:
    ~RecordingNavHost() override = default;
    std::vector<quillet::CCSkinnedView*> barViews() const override { return {}; }
};

/// The session as the pages and the dispatcher see it, in use while it lives: the device's
/// abilities as the test sets them, each action a line of `calls`. The fetch manager's part goes
/// to `fetch` (a recording queue) unless `realFetchManager` hands it to the shared manager.
class RecordingNavSession : public quillet::CCNavSession {
public:
    // Becomes the current session and remembers the one before it. The destructor puts that one
    // back, so nested sessions must end in reverse order. Copying is deleted so the restore
    // happens only once.
    RecordingNavSession() : previous_(setCurrent(this)) {}
    ~RecordingNavSession() override { setCurrent(previous_); }
    RecordingNavSession(const RecordingNavSession&) = delete;
    RecordingNavSession& operator=(const RecordingNavSession&) = delete;

    Calls calls;
    RecordingFetchQueue fetch;
    bool realFetchManager = false;
    std::string base = "http://service.test/quillet/";
    bool gameCenterEnabled = false;
    bool gameCenterAuthenticated = false;
    bool smsSupported = false;
    // Indexed by source 0 to 2 through isImagePickerSourceAvailable.
    bool pickerSources[3] = {false, false, false};
    std::vector<std::string> knownProducts;
    // Returned as it stands by reachabilityStatus.
    int reachability = 2;
    platform::Value contacts;
    /// What the friends query answers: an error text, or the friends.
    std::optional<std::string> friendsError;
    std::map<std::string, std::string> friends;
    std::optional<std::string> authenticationError;
    /// What a start-challenge link turns into; nullopt: the link lacks its ids.
    std::optional<std::string> challengeStart;
    /// The priority of each description queued for posting, as it was handed over.
    std::vector<int> postPriorities;

    quillet::CCFetchQueue& fetchQueue() override {
        // The recording queue is the default; realFetchManager switches to the base session's
        // queue.
        return realFetchManager ? CCNavSession::fetchQueue() : static_cast<quillet::CCFetchQueue&>(fetch);
    }
    void queueServerDataForPost(quillet::CCAbstractServerData* data) override {
        // The priority and the line are recorded before routing, in both modes.
        postPriorities.push_back(data->_fetchPriority);
        calls.push_back("post " + (data->_url ? data->_url->absoluteString() : std::string("(none)")));
        // The recording queue gets the description with sub-priority 0.
        if (realFetchManager)
            CCNavSession::queueServerDataForPost(data);
        else
            fetch.queueServerData(data, data->_fetchPriority, 0);
    }
    void clearUrlFromCache(const platform::net::URL& url) override {
        calls.push_back("drop " + url.absoluteString());
        // Always logged but forwarded only in real mode; the recording queue keeps whatever it
        // queued.
        if (realFetchManager) CCNavSession::clearUrlFromCache(url);
    }
    // Only logged, in either mode.
    void clearDataWithCompleteClean(bool complete) override {
        calls.push_back(std::string("clean ") + (complete ? "complete" : "partial"));
    }
    void attemptToPrefetchTabs() override { calls.push_back("prefetch tabs"); }
    void prefetchURL(const platform::net::URL& url) override {
        calls.push_back("prefetch " + url.absoluteString());
    }
    void stopFetching() override { calls.push_back("stop fetching"); }
    void startFetching() override { calls.push_back("start fetching"); }
    std::string serviceBaseURL() override { return base; }
    // Every form gets "common" set to "yes", so tests can see the common fields were added.
    void addCommonFieldsToFormModel(platform::Value::Dictionary& form) override { form.set("common", "yes"); }
    std::optional<platform::net::URL> notifyStartChallengeWithUrlString(const std::string& link) override {
        calls.push_back("challenge " + link);
        // An unset or unparsable challengeStart both give nullopt.
        return challengeStart ? platform::net::URL::parse(*challengeStart) : std::nullopt;
    }
    int reachabilityStatus() override { return reachability; }
    void writeDataStore() override { calls.push_back("write data store"); }
    void logUsageData(platform::Value::Array record) override {
        calls.push_back("usage " + (record.empty() ? std::string() : record.front().stringValue()));
    }
    void updatePlayerInfo() override { calls.push_back("update player"); }
    void userWasSwitched() override { calls.push_back("user switched"); }
    bool isGameCenterSupportEnabled() override { return gameCenterEnabled; }
    bool isLocalPlayerAuthenticated() override { return gameCenterAuthenticated; }
    void authenticateLocalPlayer(ErrorHandler handler) override {
        calls.push_back("authenticate");
        // The handler runs before this returns, with an error only when authenticationError is
        // set.
        handler(authenticationError ? std::optional(platform::Error("GKErrorDomain", 2, *authenticationError))
                                    : std::nullopt);
    }
    void gameCenterFriends(FriendsHandler handler) override {
        calls.push_back("friends");
        // On error the friends map handed over is empty, whatever friends holds.
        handler(
            friendsError ? std::optional(platform::Error("GKErrorDomain", 3, *friendsError)) : std::nullopt,
            friendsError ? std::map<std::string, std::string>() : friends);
    }
    void displayGameCenterAchievements() override { calls.push_back("achievements"); }
    void displayGameCenterLeaderboard(const std::optional<std::string>& category) override {
        calls.push_back("leaderboard " + category.value_or("(all)"));
    }
    void doGameCenterSync() override { calls.push_back("sync"); }
    bool isSMSMessagingSupported() override { return smsSupported; }
    bool isImagePickerSourceAvailable(int source) override {
        // Sources outside 0 to 2 are unavailable instead of read out of bounds.
        return source >= 0 && source < 3 && pickerSources[source];
    }
    platform::Value contactsForSubmission(const std::string& formId) override {
        calls.push_back("contacts " + formId);
        return contacts;
    }
    bool isProductKnown(const std::string& productId) override {
        return std::find(knownProducts.begin(), knownProducts.end(), productId) != knownProducts.end();
    }

private:
    quillet::CCNavSession* previous_;
};

/// Gives the page the fetch queue holds for `url` one group of `rows` plain rows ("line" rows);
/// false when it holds none.
inline bool givePlainRows(RecordingFetchQueue& fetch, const std::string& url, int rows) {
    // An unparsable URL, a URL the queue does not hold, or held data that is not a page all give
    // false.
    const auto address = platform::net::URL::parse(url);
    auto* held =
        address ? dynamic_cast<quillet::CCUIDescription*>(fetch.serverDataForURL(*address)) : nullptr;
    if (!held) return false;
    platform::Value::Array items;
    for (int i = 0; i < rows; ++i)
        items.push_back(platform::Value::Dictionary{{"type", "line"}, {"text", "a row"}});
    // Replaces the whole main dictionary with {"groups": [{"items": [...]}]}; zero rows leave one
    // group with no items.
    held->_mainDataDictionary = platform::Value::Dictionary{
        {"groups", platform::Value::Array{platform::Value::Dictionary{{"items", std::move(items)}}}}};
    return true;
}

}  // namespace testsupport
