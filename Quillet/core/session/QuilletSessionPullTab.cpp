/*
 * Turns each public pull-tab call into one request on the shared session's screens. Calls with a
 * numbered edge log themselves, then give handOverToInterface a usage word and a request carrying
 * a tab word, a leaderboard id or a tab list; that helper records the word in the shared data
 * store and runs the request on the session's interface. Calls with a named edge turn the name
 * into a number with edgeFromName and reuse a numbered call. The list calls end in openOnTabs,
 * which derives the usage word from the list. Nothing is kept here: each call reads the session
 * and data-store singletons afresh.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

// The public pull-tab calls: edges by number and by name, the library's tab words and the game's
// own lists of tabs.

namespace quillet {

namespace {

// A reference to the public-call logger, so pull-tab call lines follow the same log switch as the
// session's other calls; the error lines written through platform::logMessage are not tied to it.
constexpr auto& logPullTabCall = logPublicCall;

/// Records the usage word and hands the request to the session's screens; without a session the
/// call is logged and does nothing.
void handOverToInterface(const std::string& usage, const std::function<void(CCSessionInterface&)>& request) {
    platform::AutoreleasePool pool;
    CCPrivateSession* shared = CCPrivateSession::sharedInstance();
    if (!shared) {
        platform::logMessage("Quillet Error: there is no session; the pull tab call does nothing");
        return;
    }
    // Recorded before the request runs, so the word is stored even when the screens change
    // nothing, as with an opening while a pull tab is already shown.
    CCDataStore::sharedInstance()->logUsageDataForUiActivatedWithType(usage);
    request(shared->interface());
}

/// An opening on one of the library's tab words from a numbered edge.
void openOnWord(const char* call, const char* tabWord, const char* usage, int edge, bool closed) {
    // The bool closed is promoted to int by the variadic call, so the line reads "[closed 1]" or
    // "[closed 0]".
    logPullTabCall("%s [screenEdge %d][closed %d]", call, edge, closed);
    // The request runs inside handOverToInterface before this returns, so the lambda's references
    // still point at live parameters.
    handOverToInterface(
        usage, [&](CCSessionInterface& screens) { screens.activateQuilletPullTabOn(tabWord, edge, closed); });
}

/// "bottom" 0, "right" 1, "top" 2, "left" 3, compared exactly; any other name is logged.
std::optional<int> edgeFromName(const std::string& name) {
    // Each name's index is its edge number, so this order must match the numbering the numbered
    // calls pass on; "Top" with a capital letter matches nothing.
    static constexpr std::array<const char*, 4> kNames = {"bottom", "right", "top", "left"};
    for (std::size_t edge = 0; edge < kNames.size(); ++edge) {
        if (name == kNames[edge]) return int(edge);
    }
    platform::logMessage("Quillet Error: Invalid screen edge requested for Quillet tab overlay");
    return std::nullopt;
}

/// "<FIRST TAB>_PULLTAB" for one tab ("news" is the inbox), "CUSTOM_<n>TABS_PULLTAB" for 2 to 4
/// or more.
std::string usageWordForTabs(const std::vector<std::string>& tabs) {
    // Callers must pass at least one tab, since tabs.front() reads the first; every path into
    // openOnTabs refuses an empty list first. Three tabs give "CUSTOM_3TABS_PULLTAB", seven give
    // "CUSTOM_4TABS_PULLTAB".
    if (tabs.size() >= 2)
        return platform::format("CUSTOM_%zuTABS_PULLTAB", std::min<std::size_t>(tabs.size(), 4));
    // {"news"} gives "INBOX_PULLTAB" and {"giftsandmarket"} gives "GIFTING_AND_MARKET_PULLTAB";
    // any other single name is uppercased as it stands, so {"settings"} gives "SETTINGS_PULLTAB".
    const std::string word = tabs.front() == "news"             ? "INBOX"
                             : tabs.front() == "giftsandmarket" ? "GIFTING_AND_MARKET"
                                                                : tabs.front();
    return platform::bytes::asciiUppercased(word) + "_PULLTAB";
}

// Shared by the numbered and the named list calls; unlike an unknown edge name, this refusal
// follows the public-call log switch.
void logInvalidTabs() { logPullTabCall("activateQuilletPullTabOn:<custom list> with invalid tabs array"); }

void openOnTabs(const std::vector<std::string>& tabs, const std::optional<std::string>& leaderboardId,
                int edge, bool closed) {
    // The usage word is built before handOverToInterface checks for a session; the leaderboard id
    // goes to the screens alongside the list.
    handOverToInterface(usageWordForTabs(tabs), [&](CCSessionInterface& screens) {
        screens.activateQuilletPullTabOnTabs(tabs, leaderboardId, edge, closed);
    });
}

}  // namespace

// Edges by number.

void QuilletSession::activateQuilletPullTabUIFromScreenEdge(int edge, bool closed) {
    // The screens get the tab word "quillet", but usage is recorded as "PROFILE_PULLTAB", the same
    // word as the profile opening.
    openOnWord("activateQuilletPullTabUI", "quillet", "PROFILE_PULLTAB", edge, closed);
}

void QuilletSession::activateQuilletPullTabUIOnNewsFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnNews", "news", "INBOX_PULLTAB", edge, closed);
}

void QuilletSession::activateQuilletPullTabUIOnProfileFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnProfile", "profile", "PROFILE_PULLTAB", edge, closed);
}

void QuilletSession::activateQuilletPullTabUIOnLeaderboardsFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnLeaderboards", "leaderboards", "LEADERBOARDS_PULLTAB", edge,
               closed);
}

void QuilletSession::activateQuilletPullTabUIOnLeaderboardWithId(const std::string& leaderboardId, int edge,
                                                                 bool closed) {
    logPullTabCall("activateQuilletPullTabUIOnLeaderboardWithId %s [screenEdge %d][closed %d]",
                   leaderboardId.c_str(), edge, closed);
    // Recorded under the leaderboards tab's usage word, so usage data does not tell the two
    // openings apart; the id is passed on as given.
    handOverToInterface("LEADERBOARDS_PULLTAB", [&](CCSessionInterface& screens) {
        screens.activateQuilletPullTabOnLeaderboardWithId(leaderboardId, edge, closed);
    });
}

void QuilletSession::activateQuilletPullTabUIOnAchievementsFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnAchievements", "achievements", "ACHIEVEMENTS_PULLTAB", edge,
               closed);
}

void QuilletSession::activateQuilletPullTabUIOnChallengesFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnChallenges", "challenges", "CHALLENGES_PULLTAB", edge, closed);
}

void QuilletSession::activateQuilletPullTabUIOnGiftsFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnGifts", "gifting", "GIFTING_PULLTAB", edge, closed);
}

void QuilletSession::activateQuilletPullTabUIOnFindFriendsFromScreenEdge(int edge, bool closed) {
    openOnWord("activateQuilletPullTabUIOnFindFriends", "findfriends", "FINDFRIENDS_PULLTAB", edge, closed);
}

void QuilletSession::activateQuilletPullTabUIOn(const std::vector<int>& tabNumbers, int edge, bool closed) {
    static constexpr std::array<const char*, 7> kNumberedTabs = {
        "news", "profile", "leaderboards", "achievements", "challenges", "gifting", "virtualcurrencies"};
    std::vector<std::string> tabs;
    for (int number : tabNumbers) {
        // Number minus one indexes the table, so {3, 9, 1} keeps "leaderboards" then "news" and
        // drops 9; duplicates stay, so {2, 2} gives two "profile" entries.
        if (number >= 1 && number <= int(kNumberedTabs.size())) tabs.emplace_back(kNumberedTabs[number - 1]);
    }
    // Refused before the call is logged, so a list of only unknown numbers leaves just the
    // invalid-tabs line; the edge number is passed on unchecked.
    if (tabs.empty()) {
        logInvalidTabs();
        return;
    }
    logPullTabCall("activateQuilletPullTabUIOn:<custom list>  [screenEdge %d][closed %d]", edge, closed);
    // Shares the game-list path, so {3, 1} is recorded as "CUSTOM_2TABS_PULLTAB" and {6} alone as
    // "GIFTING_PULLTAB".
    openOnTabs(tabs, std::nullopt, edge, closed);
}

// Edges by name.

namespace {

// A plain function pointer cannot carry the numbered calls' default argument, so closed is passed
// explicitly. On an unknown name only edgeFromName's error is logged and the numbered call, with
// its log line, never runs; when it runs, the line shows the edge as a number, "top" as 2.
void onNamedEdge(const std::string& edgeName, bool closed, void (*numbered)(int, bool)) {
    if (const std::optional<int> edge = edgeFromName(edgeName)) numbered(*edge, closed);
}

}  // namespace

void QuilletSession::activateQuilletPullTabFromScreenEdge(const std::string& edge, bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnProfileFromScreenEdge(const std::string& edge, bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIOnProfileFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnAchievementsFromScreenEdge(const std::string& edge,
                                                                        bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIOnAchievementsFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnNewsFromScreenEdge(const std::string& edge, bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIOnNewsFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnLeaderboardsFromScreenEdge(const std::string& edge,
                                                                        bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIOnLeaderboardsFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnLeaderboardWithId(const std::string& leaderboardId,
                                                               const std::string& edgeName, bool closed) {
    // Written out because the numbered call also takes the leaderboard id, which onNamedEdge's
    // pointer type cannot pass.
    if (const std::optional<int> edge = edgeFromName(edgeName))
        activateQuilletPullTabUIOnLeaderboardWithId(leaderboardId, *edge, closed);
}

void QuilletSession::activateQuilletPullTabOnChallengesFromScreenEdge(const std::string& edge, bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIOnChallengesFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnFindFriendsFromScreenEdge(const std::string& edge, bool closed) {
    onNamedEdge(edge, closed, activateQuilletPullTabUIOnFindFriendsFromScreenEdge);
}

void QuilletSession::activateQuilletPullTabOnSettingsFromScreenEdge(const std::string& edge, bool closed) {
    // The one-tab calls take the list path, so their usage words come from usageWordForTabs, e.g.
    // "SETTINGS_PULLTAB" here.
    activateQuilletPullTabOn({"settings"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnGiftsFromScreenEdge(const std::string& edge, bool closed) {
    // Does not reuse the numbered gifts call: the screens get a one-entry list instead of the tab
    // word, though both record "GIFTING_PULLTAB".
    activateQuilletPullTabOn({"gifting"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnVirtualGoodsFromScreenEdge(const std::string& edge,
                                                                        bool closed) {
    activateQuilletPullTabOn({"virtualgoods"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnVirtualCurrenciesFromScreenEdge(const std::string& edge,
                                                                             bool closed) {
    activateQuilletPullTabOn({"virtualcurrencies"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnGiftsAndMarketFromScreenEdge(const std::string& edge,
                                                                          bool closed) {
    activateQuilletPullTabOn({"giftsandmarket"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnFriendsFromScreenEdge(const std::string& edge, bool closed) {
    activateQuilletPullTabOn({"friends"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnSwitchUserFromScreenEdge(const std::string& edge, bool closed) {
    activateQuilletPullTabOn({"switchuser"}, edge, closed);
}

void QuilletSession::activateQuilletPullTabOn(const std::vector<std::string>& tabs, const std::string& edge,
                                              bool closed) {
    activateQuilletPullTabOnWithLeaderboardId(tabs, std::nullopt, edge, closed);
}

void QuilletSession::activateQuilletPullTabOnWithLeaderboardId(
    const std::vector<std::string>& tabs, const std::optional<std::string>& leaderboardId,
    const std::string& edgeName, bool closed) {
    // The list is checked before the edge, so an empty list with an unknown edge name logs only
    // the invalid-tabs line; tab names reach the screens unchecked.
    if (tabs.empty()) {
        logInvalidTabs();
        return;
    }
    const std::optional<int> edge = edgeFromName(edgeName);
    if (!edge) return;
    // Without a leaderboard id the line shows "(null)", so c_str() is read only from a present
    // value.
    logPullTabCall("activateQuilletPullTabUIOn:<custom list>  [leaderboardId %s][screenEdge %d][closed %d]",
                   leaderboardId ? leaderboardId->c_str() : "(null)", *edge, closed);
    openOnTabs(tabs, leaderboardId, *edge, closed);
}

// Reset and close.

void QuilletSession::deactivateQuilletPullTab() {
    logPullTabCall("deactivateQuilletPullTab");
    // Like every hand-over, the usage word is recorded only while a session exists; the lambda
    // captures nothing, as the screens need no arguments.
    handOverToInterface("DEACTIVATED_PULLTAB",
                        [](CCSessionInterface& screens) { screens.deactivateQuilletPullTab(); });
}

void QuilletSession::resetQuilletPullTabState() {
    logPullTabCall("resetQuilletPullTabState");
    handOverToInterface("RESET_PULLTAB",
                        [](CCSessionInterface& screens) { screens.resetQuilletPullTabState(); });
}

}  // namespace quillet
