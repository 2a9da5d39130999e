/*
 * Provides test fakes for the Quillet session's interface types. RecordingSession answers each
 * query from a public field the test sets and appends the names of the actions it is asked to take
 * to `calls`. FakeHost, FakeDialog, FakePopup and FakePullTab record what the session does to
 * them. Their helpers press, finish and gone call back into the delegate or observer that was
 * handed to them. RecordingFactory holds a Ref to each screen it makes, so a test can reach a
 * host, dialog, popup or pull tab after the session has it and can drive its callbacks.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/core/session/CCInterfaceSession.h"

namespace quillet::testing {

/// A session whose answers the test sets and which records, in order, what it was asked to do.
class RecordingSession : public CCInterfaceSession {
public:
    // Returned unchanged by interfaceRefusal, so the test decides through this one field what the
    // session hears when it asks for a refusal.
    std::optional<std::string> refusal;
    // Counts makeThemeCurrent calls apart from `calls`, so the order checks on `calls` are not
    // affected by how often the theme is made current.
    int themeMadeCurrent = 0;
    std::string base = "https://social.test/quillet/";
    // Returned unchanged by reachabilityStatus; it starts at 2 and a test overwrites it to present
    // another status.
    int reachability = 2;
    bool pad = true;
    std::map<int, platform::Value> settings;
    // Shared by the pending URL getter and setter, so a link the session stores through the setter
    // is what the getter returns next.
    std::optional<std::string> pendingLink;
    bool clearFetchCache = false;
    int dialog = 0;
    /// What the fetch manager holds, by URL text.
    std::map<std::string, platform::Ref<CCAbstractServerData>> fetched;
    // Holds the action names in the order they arrived; usage records carry their type, so
    // logUsageDataForUiActivatedWithType("PROFILE") adds "usage PROFILE".
    std::vector<std::string> calls;

    std::optional<std::string> interfaceRefusal() override { return refusal; }
    void makeThemeCurrent() override { ++themeMadeCurrent; }
    std::string serviceBaseURL() override { return base; }
    int reachabilityStatus() override { return reachability; }
    bool isRunningOniPad() override { return pad; }
    platform::Value valueForWorkaroundSetting(int setting) override;
    void activateQuilletSetting(int setting, platform::Value value) override;
    std::optional<std::string> pendingIncomingUrlString() override { return pendingLink; }
    void setPendingIncomingUrlString(std::optional<std::string> link) override {
        pendingLink = std::move(link);
    }
    bool shouldClearFetchManagerOnStartup() override { return clearFetchCache; }
    void setShouldClearFetchManagerOnStartup(bool clear) override { clearFetchCache = clear; }
    int dialogState() override { return dialog; }
    void setDialogState(int state) override { dialog = state; }
    void uiHasBeenActivated() override { calls.push_back("uiHasBeenActivated"); }
    void logUsageDataForUiActivatedWithType(const std::string& type) override {
        calls.push_back("usage " + type);
    }
    void startPostingBothQueues() override { calls.push_back("startPosting"); }
    /// The location manager's starts and stops, counted apart from the calls.
    void startLocationManager() override { ++locationStarts; }
    void stopLocationManager() override { ++locationStops; }
    // Incremented only by startLocationManager; together with locationStops it lets a test check
    // how the starts and stops balance.
    int locationStarts = 0;
    int locationStops = 0;
    void clearFetchCacheForFreshStart() override { calls.push_back("clearFetchCache"); }
    CCAbstractServerData* serverDataForURL(const platform::net::URL& url) override;
    void postPendingChallengeResult(bool startUi) override;
    void tellDelegateUiDeactivated() override { calls.push_back("uiDeactivated"); }
    CCFacebookDelegate* facebookDelegate() override { return facebook; }
    void setFacebookDelegate(CCFacebookDelegate* delegate) override { facebook = delegate; }
    // Starts null and is written only through setFacebookDelegate, so the getter returns exactly
    // what the session last set.
    CCFacebookDelegate* facebook = nullptr;
    CCTwitterDelegate* twitterDelegate() override { return twitter; }
    void setTwitterDelegate(CCTwitterDelegate* delegate) override { twitter = delegate; }
    // Mirrors `facebook` for the Twitter side: null until setTwitterDelegate is called.
    CCTwitterDelegate* twitter = nullptr;
    void closeSocialDialogs() override { calls.push_back("closeSocialDialogs"); }

    /// How many calls were exactly `call`.
    int count(const std::string& call) const;
};

// Stands in for a screen the session opens; it keeps everything pushed onto it and every notice it
// displays, so a test can read them back.
class FakeHost : public CCInterfaceHost {
public:
    // These four fields hold one value for each openHost argument: kind, tab, URL text and whether
    // login is required.
    CCInterfaceFactory::HostKind kind{};
    std::optional<std::string> tabId;
    std::optional<std::string> urlString;
    bool loginRequired = false;
    /// The tablet host with a bar slides it out; without one it never animates.
    bool hasBar = false;
    struct Push {
        platform::Ref<CCAbstractServerData> page;
        std::optional<std::string> tabId;
    };
    // Each push keeps a Ref to its page along with the tab it was pushed for; the animation flag
    // passed to pushView is dropped.
    std::vector<Push> pushes;
    std::function<void()> barSlidOut;
    bool removed = false;

    // Builds the tab URL as a fixed prefix plus the tab id, so each tab id maps to a distinct,
    // predictable URL text.
    std::string tabUrlStringForTabId(const std::string& tab) override {
        return "https://social.test/tabs/" + tab;
    }
    void pushView(CCAbstractServerData* page, const std::optional<std::string>& tab, bool) override {
        pushes.push_back({page, tab});
    }
    bool animatePadBarOutOfView(std::function<void()> done) override;
    void removeView() override { removed = true; }
    /// Push notices and rotations, in order.
    std::vector<std::string> notices;
    // Joins alert, URL and tab with single spaces into one notice line, in the same list as the
    // rotation lines, so their relative order can be checked.
    void displayIncomingPushNotice(const std::string& alert, const std::string& url,
                                   const std::string& tab) override {
        notices.push_back(alert + " " + url + " " + tab);
    }
    // Records the orientation as "will N", so orientation 3 gives "will 3"; the duration argument
    // is ignored.
    void willRotateToInterfaceOrientation(int orientation, double) override {
        notices.push_back("will " + std::to_string(orientation));
    }
    void didRotateFromInterfaceOrientation(int orientation) override {
        notices.push_back("did " + std::to_string(orientation));
    }
    /// Its side of the social networks' page changes, when the test gives it one.
    CCFacebookDelegate* facebook = nullptr;
    CCFacebookDelegate* facebookDelegate() override { return facebook; }
    CCTwitterDelegate* twitter = nullptr;
    CCTwitterDelegate* twitterDelegate() override { return twitter; }
};

/// A social network side that takes no page changes: only who it is matters.
class IdleFacebookDelegate : public CCFacebookDelegate {
public:
    void facebookSessionRequiredPageRefresh() override {}
    void facebookSessionRequiredPageRefreshWithUrl(const std::string&) override {}
    void facebookUserLogin(const std::string&) override {}
};
// Mirrors IdleFacebookDelegate for Twitter: every method body is empty.
class IdleTwitterDelegate : public CCTwitterDelegate {
public:
    void twitterSessionRequiredPageRefresh() override {}
    void twitterSessionRequiredPageRefreshWithUrl(const std::string&) override {}
    void twitterUserLogin(const std::string&) override {}
};

// A dialog whose press method sends the button id to its delegate as if the user had tapped it.
// The delegate must be set before press is called.
class FakeDialog : public CCSessionDialog {
public:
    std::string title;
    std::vector<std::string> buttons;
    CCSessionDialogDelegate* delegate = nullptr;
    bool removed = false;
    void removeView() override { removed = true; }
    // Dereferences delegate without a check, so the code that made the dialog must have filled in
    // delegate before a test presses.
    void press(const std::string& buttonId) { delegate->dialogButtonPressed(this, buttonId); }
};

// A popup whose finish method tells its observer the popup has closed. The observer must be set
// before finish is called.
class FakePopup : public CCModalPopup {
public:
    CCInterfaceFactory::PopupKind kind{};
    std::string title;
    CCModalPopupObserver* observer = nullptr;
    void finish() { observer->modalPopupFinished(this); }
};

// Keeps the layout and delegate it was shown with, and records the mode, leaderboard and reset or
// sign-in notices the session sends to it.
class FakePullTab : public CCPullTab {
public:
    CCPullTabLayout layout;
    CCPullTabDelegate* delegate = nullptr;
    // Optional so a test can tell "never set" apart from a mode set to false; the same holds for
    // leaderboardId.
    std::optional<bool> twoStage;
    std::optional<std::string> leaderboardId;
    // Only resetQuilletPullTabState and userSignedInChange append here, as "reset" and
    // "userSignedInChange".
    std::vector<std::string> calls;

    void setTwoStageMode(bool mode) override { twoStage = mode; }
    void setLeaderboardId(const std::string& id) override { leaderboardId = id; }
    CCFacebookDelegate* facebook = nullptr;
    CCFacebookDelegate* facebookDelegate() override { return facebook; }
    CCTwitterDelegate* twitter = nullptr;
    CCTwitterDelegate* twitterDelegate() override { return twitter; }
    void deactivateWithAnimation(bool animated) override;
    void resetQuilletPullTabState() override { calls.push_back("reset"); }
    void userSignedInChange() override { calls.push_back("userSignedInChange"); }
    /// The tab has gone from the screen.
    void gone() { delegate->onPullTabViewControllerDeactivated(); }
};

/// Makes recording screens and keeps every one it made.
class RecordingFactory : public CCInterfaceFactory {
public:
    /// Whether the tablet hosts it makes have a bar.
    bool tabletHostsHaveBars = true;
    /// The social network side of the hosts it makes.
    CCFacebookDelegate* hostFacebookDelegate = nullptr;
    CCTwitterDelegate* hostTwitterDelegate = nullptr;
    // Each list keeps its screens in creation order, so the newest one is at back().
    std::vector<platform::Ref<FakeHost>> hosts;
    std::vector<platform::Ref<FakePopup>> popups;
    std::vector<platform::Ref<FakeDialog>> dialogs;
    std::vector<platform::Ref<FakePullTab>> pullTabs;
    // Counts releaseTopWindowDelegate calls; nothing else is recorded for them.
    int topWindowDelegateReleases = 0;

    platform::Ref<CCInterfaceHost> openHost(HostKind kind, const std::optional<std::string>& tabId,
                                            const std::optional<std::string>& urlString,
                                            bool loginRequired) override;
    platform::Ref<CCModalPopup> showPopup(PopupKind kind, CCUIDescription* description,
                                          CCModalPopupObserver* observer) override;
    platform::Ref<CCSessionDialog> showDialog(CCUIDescription* description,
                                              CCSessionDialogDelegate* delegate) override;
    platform::Ref<CCPullTab> showPullTab(const CCPullTabLayout& layout, CCPullTabDelegate* delegate) override;
    void releaseTopWindowDelegate() override { ++topWindowDelegateReleases; }
};

/// A theme of the skins the test gives; its popups carry their title and body as their data.
class FakeInterfaceTheme : public CCInterfaceTheme {
public:
    // Skins keyed by path, from which skinDescription answers.
    std::map<std::string, platform::Value> skins;
    /// Titles it cannot describe a popup for.
    std::vector<std::string> undescribable;

    std::optional<platform::Value> skinDescription(const std::string& path) override;
    platform::Ref<CCUIDescription> popupDescription(const std::string& title,
                                                    const std::string& body) override;
    platform::Ref<CCUIDescription> dialogDescription(const std::string& title, const std::string& body,
                                                     const std::vector<std::string>& buttons) override;
};

}  // namespace quillet::testing
