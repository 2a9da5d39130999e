/*
 * Opens and closes the library's main interface and answers the session's own dialogs.
 * activateQuilletUIOnTabId checks the session's refusal and consumes any pending link, then
 * activateMainUIOnTabId either has the factory open a new host (wiring the social delegates and
 * starting the posting queues) or pushes a page onto the shown host. Closing runs in two stages:
 * closing_ marks a wait for the tablet's bar animation, and the second stage releases the host,
 * the dialog and the pending link and tells the game's delegate. dialog_ holds at most one dialog,
 * and answers from any other dialog are ignored.
 */
#include "Quillet/core/session/CCSessionInterfaceEntry.h"

#include <string_view>
#include <vector>

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Ref;
using platform::Value;
using platform::net::URL;

namespace {

// Workaround setting numbers and dialog states, as the session numbers them; a setting counts as
// on only when it holds the string "YES".
constexpr int kSuspendPostingSetting = 2;
constexpr int kTopWindowDelegateSetting = 3;
constexpr int kChallengeResultReachable = 3;
constexpr int kChallengeResultUnreachable = 4;
constexpr const char* kChallengesTabId = "challengestab";
constexpr const char* kLeaderboardTab = "leaderboardtab";
// The leaderboard id is appended after the trailing '='.
constexpr const char* kLeaderboardPage = "leaderboard_global.cuid?gameConfigID=";

// There is always at least one piece: split("a//b", "//") gives {"a", "b"}, split("a", "//") gives
// {"a"}, and a trailing separator adds an empty last piece.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (;;) {
        const auto at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + separator.size());
    }
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// Text that can stand as a query value as it is: unreserved characters and %HH escapes only, so
/// nothing in it can end the value or add a parameter.
bool isPlainQueryValue(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) continue;
        // A '%' must be followed by two hex digits inside the text: "a%2F" passes, but "a%2" fails
        // because i + 2 reaches the end. Empty text fails at the top.
        if (c != '%' || i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
        i += 2;
    }
    return true;
}

/// Text made only of characters a URL may hold as they are.
bool isURLText(std::string_view text) {
    constexpr std::string_view kUnsafe = " \"<>\\^`{|}";
    for (const char c : text) {
        // Control characters and space fail the first test. DEL and high bytes fail the second
        // where char is unsigned; where char is signed, high bytes are negative and fail the
        // first.
        if (c <= ' ' || c >= 0x7f || kUnsafe.find(c) != std::string_view::npos) return false;
    }
    return !text.empty();
}

bool settingIsYes(const Value& value) { return value.isString() && value.asString() == "YES"; }

}  // namespace

CCSessionInterfaceEntry::CCSessionInterfaceEntry(CCInterfaceSession& session, CCInterfaceFactory& factory)
    : session_(session), factory_(factory) {}

CCSessionInterfaceEntry::~CCSessionInterfaceEntry() = default;

void CCSessionInterfaceEntry::activateQuilletUIOnTabId(const std::optional<std::string>& tabId,
                                                       const std::optional<std::string>& urlString,
                                                       bool loginRequired) {
    if (auto refusal = session_.interfaceRefusal()) {
        platform::logMessage("Quillet Error: Unable to show Quillet UI - %s", refusal->c_str());
        // The game quietened itself for the interface: it must hear that none is coming.
        if (!isQuilletUIActive()) session_.tellDelegateUiDeactivated();
        return;
    }
    session_.makeThemeCurrent();
    std::optional<std::string> pendingPage;
    // A pending link is cleared whenever one exists, even without a tab or a usable page, so each
    // link is used at most once.
    if (auto link = session_.pendingIncomingUrlString()) {
        if (tabId) pendingPage = pendingPageForTab(*link, *tabId);
        session_.setPendingIncomingUrlString(std::nullopt);
    }
    if (pendingPage) {
        // pendingPage is set only when tabId is, so the dereference holds. Challenge pages open
        // without requiring login; leaderboard pages require it.
        activateMainUIOnTabId(tabId, pendingPage, *tabId != kChallengesTabId);
    } else {
        activateMainUIOnTabId(tabId, urlString, loginRequired);
    }
    // Started after each opening that was not refused; deactivateQuilletUISecondStage stops it.
    session_.startLocationManager();
}

std::optional<std::string> CCSessionInterfaceEntry::pendingPageForTab(const std::string& link,
                                                                      const std::string& tabId) const {
    const std::vector<std::string> pieces = split(link, "//");
    std::optional<std::string> page;
    if (tabId == kChallengesTabId) {
        const bool hasPath = pieces.size() == 2 && !pieces[1].empty();
        const std::string& path = hasPath ? pieces[1] : link;
        if (isURLText(path)) page = session_.serviceBaseURL() + path;
    } else if (tabId == kLeaderboardTab) {
        const std::vector<std::string> parts =
            pieces.size() == 2 ? split(pieces[1], "=") : std::vector<std::string>{};
        if (parts.size() == 2 && isPlainQueryValue(parts[1])) {
            page = session_.serviceBaseURL() + kLeaderboardPage + parts[1];
        }
    } else {
        // Other tabs never take a page from the link, and nothing is logged for them.
        return std::nullopt;
    }
    if (!page)
        platform::logMessage("Quillet Error: the link \"%s\" names no page of %s", link.c_str(),
                             tabId.c_str());
    return page;
}

void CCSessionInterfaceEntry::activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId) {
    // The id is escaped so that it stays a single query value.
    activateQuilletUIOnTabId(kLeaderboardTab, session_.serviceBaseURL() + kLeaderboardPage +
                                                  percentEscapedComponent(leaderboardId));
}

void CCSessionInterfaceEntry::activateQuilletUIFromPendingUrl() {
    const std::optional<std::string> link = session_.pendingIncomingUrlString();
    // Links shorter than 2 characters are ignored. The link is not cleared here;
    // activateQuilletUIOnTabId consumes it and, when it names a usable page, uses that page in
    // place of the default given here.
    if (!link || link->size() < 2) return;
    if (link->find("specific_challenge.cuid") != std::string::npos) {
        session_.logUsageDataForUiActivatedWithType("CHALLENGES_PENDINGURL");
        activateQuilletUIOnTabId(kChallengesTabId, session_.serviceBaseURL() + "challenges.cuid");
    } else if (link->find("leaderboard_global.cuid") != std::string::npos) {
        session_.logUsageDataForUiActivatedWithType("LEADERBOARDS_PENDINGURL");
        activateQuilletUIOnTabId(kLeaderboardTab);
    } else {
        platform::logMessage("Quillet Error: the link \"%s\" names no page to open", link->c_str());
    }
}

void CCSessionInterfaceEntry::activateMainUIOnTabId(const std::optional<std::string>& tabId,
                                                    const std::optional<std::string>& urlString,
                                                    bool loginRequired) {
    session_.uiHasBeenActivated();
    // The fetch cache is cleared only while reachable (status non-zero). Until then the flag stays
    // set, and the next opening tries again.
    if (session_.shouldClearFetchManagerOnStartup() && session_.reachabilityStatus() != 0) {
        session_.clearFetchCacheForFreshStart();
        session_.setShouldClearFetchManagerOnStartup(false);
    }
    // Posting is resumed whenever the interface opens.
    if (settingIsYes(session_.valueForWorkaroundSetting(kSuspendPostingSetting))) {
        session_.activateQuilletSetting(kSuspendPostingSetting, "NO");
    }
    // The first opening creates the host. If the factory returns none, nothing else happens.
    // Social delegates and posting queues are set up only for a new host; later openings just push
    // a page.
    if (!host_) {
        const auto kind = session_.isRunningOniPad() ? CCInterfaceFactory::HostKind::Tablet
                                                     : CCInterfaceFactory::HostKind::Phone;
        host_ = factory_.openHost(kind, tabId, urlString, loginRequired);
        if (!host_) return;
        session_.setFacebookDelegate(host_->facebookDelegate());
        session_.setTwitterDelegate(host_->twitterDelegate());
        session_.startPostingBothQueues();
        return;
    }
    // An explicit URL wins over the host's page for the tab. With neither, nothing is pushed and
    // nothing is logged.
    std::optional<std::string> page = urlString;
    if (!page && tabId) page = host_->tabUrlStringForTabId(*tabId);
    const std::optional<URL> url = page ? URL::parse(*page) : std::nullopt;
    if (!url) {
        if (page) platform::logMessage("Quillet Error: the page \"%s\" is not a URL", page->c_str());
        return;
    }
    Ref<CCAbstractServerData> data(session_.serverDataForURL(*url));
    // If the session has no data for the URL, a fresh description is made from it and wrapped with
    // adopt.
    if (!data) {
        auto* description = new CCUIDescription;
        description->initWithURL(url, 10, 0);
        data = Ref<CCAbstractServerData>(Ref<CCUIDescription>::adopt(description));
    }
    host_->pushView(data, tabId, false);
}

void CCSessionInterfaceEntry::deactivateQuilletUI() {
    // While the bar is sliding out, repeated calls are ignored.
    if (closing_) return;
    if (host_) {
        // The tablet's bar slides out first and its end closes; a host with no bar to slide
        // closes at once.
        closing_ = true;
        // The host keeps the call until its bar is out: a pointer, not a reference, so that
        // the two do not hold each other.
        CCInterfaceHost* host = host_.get();
        const bool slides = host->animatePadBarOutOfView([this, host] {
            // The check on closing_ and on the host's identity makes a late callback do nothing
            // once the close has finished or a different host is shown.
            if (closing_ && host_.get() == host) deactivateQuilletUISecondStage();
        });
        // With no slide, closing_ is still true and the second stage runs below. If the callback
        // already ran inside the call, closing_ is false and returning avoids a second run.
        if (slides || !closing_) return;
    }
    deactivateQuilletUISecondStage();
}

void CCSessionInterfaceEntry::deactivateQuilletUISecondStage() {
    // Clearing the flag turns any still-pending slide callback into a no-op.
    closing_ = false;
    session_.stopLocationManager();
    if (host_) {
        // The delegates are released before the host's view is removed.
        releaseSocialDelegates(session_, *host_);
        // The web dialogs the screens opened go with them.
        session_.closeSocialDialogs();
        host_->removeView();
        releaseLater(host_);
    }
    // These steps run even without a host, so the game's delegate always hears that the interface
    // closed.
    ensureNotTopWindowDelegate();
    dropDialog();
    session_.setPendingIncomingUrlString(std::nullopt);
    session_.tellDelegateUiDeactivated();
}

void CCSessionInterfaceEntry::ensureNotTopWindowDelegate() {
    if (settingIsYes(session_.valueForWorkaroundSetting(kTopWindowDelegateSetting)))
        factory_.releaseTopWindowDelegate();
}

void CCSessionInterfaceEntry::presentDialog(CCUIDescription* description) {
    // Only one dialog is kept; the previous one is removed first.
    dropDialog();
    dialog_ = factory_.showDialog(description, this);
}

void CCSessionInterfaceEntry::dropDialog() {
    if (!dialog_) return;
    dialog_->removeView();
    releaseLater(dialog_);
}

void CCSessionInterfaceEntry::dialogButtonPressed(CCSessionDialog* dialog, const std::string& buttonId) {
    // Answers from a dialog that is no longer current are ignored.
    if (dialog != dialog_.get()) return;
    dropDialog();
    // With the main interface shown, the top window delegate is released later, by the interface's
    // close.
    if (!host_) ensureNotTopWindowDelegate();
    const int state = session_.dialogState();
    // The state is reset before acting, so each dialog's answer acts only once.
    session_.setDialogState(0);
    // In state 3, "button1" posts the result as reachable. Any other button in state 3, or any
    // button in state 4, posts it as not reachable and tells the delegate the interface is closed.
    // Other states do nothing.
    if (state == kChallengeResultReachable && buttonId == "button1") {
        session_.postPendingChallengeResult(true);
    } else if (state == kChallengeResultReachable || state == kChallengeResultUnreachable) {
        session_.postPendingChallengeResult(false);
        session_.tellDelegateUiDeactivated();
    }
}

}  // namespace quillet
