/*
 * Shows a pull-tab overlay for a tab word, a leaderboard, or a custom list of tab ids. Each
 * activation first checks the session's refusal and whether a tab is already shown. It then picks
 * portrait and landscape skin names, builds a layout from the theme, and asks the factory to show
 * it, passing this entry along. The returned pull tab is then configured with two-stage mode and
 * an optional leaderboard id. If either skin is missing from the theme, nothing is shown. The held
 * pullTab_ receives deactivation, reset and sign-in calls, and is handed to releaseLater when its
 * controller reports it was deactivated.
 */
#include "Quillet/core/session/CCPullTabEntry.h"

#include "Quillet/core/session/CCPullTabTable.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

namespace {

constexpr int kClosed = 1;
constexpr int kBanner = 2;
constexpr int kExpanded = 3;

// Closed wins over everything; otherwise two-stage starts expanded and single-stage starts at the
// banner. For example, (false, true) gives 3 and (false, false) gives 2.
int startState(bool closed, bool twoStage) { return closed ? kClosed : twoStage ? kExpanded : kBanner; }

}  // namespace

CCPullTabEntry::CCPullTabEntry(CCInterfaceSession& session, CCInterfaceTheme& theme,
                               CCInterfaceFactory& factory)
    : session_(session), theme_(theme), factory_(factory) {}

CCPullTabEntry::~CCPullTabEntry() = default;

// This returns true when the session gives a refusal reason, and logs that reason.
bool CCPullTabEntry::refused() {
    auto refusal = session_.interfaceRefusal();
    if (refusal)
        platform::logMessage("Quillet Error: Unable to show Quillet tab overlay - %s", refusal->c_str());
    return refusal.has_value();
}

// The edge is normalised first, so both skin paths and the error message use the same edge. Only
// the two skins are required; a missing overlay position becomes an empty Value.
std::optional<CCPullTabLayout> CCPullTabEntry::layoutFor(const std::string& portrait,
                                                         const std::string& landscape, int edge, int state,
                                                         const char* what) {
    CCPullTabLayout layout;
    layout.edge = pulltab::normalisedEdge(edge);
    layout.startState = state;
    layout.landscape.path = pulltab::skinPath(layout.edge, landscape);
    layout.portrait.path = pulltab::skinPath(layout.edge, portrait);
    auto landscapeSkin = theme_.skinDescription(layout.landscape.path);
    auto portraitSkin = theme_.skinDescription(layout.portrait.path);
    if (!landscapeSkin || !portraitSkin) {
        platform::logMessage(
            "Quillet Error: Quillet tab overlay theme data is not available for %s from the %s edge.  Please "
            "ensure "
            "the theme data is up to date.",
            what, pulltab::edgeStringFromEdge(layout.edge).c_str());
        return std::nullopt;
    }
    layout.landscape.description = std::move(*landscapeSkin);
    layout.portrait.description = std::move(*portraitSkin);
    layout.overlayPosition =
        theme_.skinDescription(pulltab::skinPath(layout.edge, "overlay_position")).value_or(Value());
    return layout;
}

void CCPullTabEntry::activateOn(const std::string& tabWord, int edge, bool closed) {
    if (refused() || isShown()) return;
    session_.uiHasBeenActivated();
    const pulltab::SkinNames names = pulltab::skinsForTabWord(tabWord, edge);
    // The bottom news tab shows its banner at once, however it was asked to start.
    const bool startsClosed = closed && names.twoStage;
    // This is the quoted name used in the missing-theme log; for example, the tab word scores
    // becomes 'scores'.
    const std::string what = "'" + tabWord + "'";
    auto layout = layoutFor(names.portrait, names.landscape, edge, startState(startsClosed, names.twoStage),
                            what.c_str());
    if (!layout) return;
    pullTab_ = factory_.showPullTab(*layout, this);
    // Two-stage mode follows the skin names chosen for the tab word.
    if (pullTab_) pullTab_->setTwoStageMode(names.twoStage);
}

// Leaderboards always use two-stage skins. Unlike the other activations,
// session_.uiHasBeenActivated runs before the isShown check, so it is reported even when a tab is
// already up.
void CCPullTabEntry::activateOnLeaderboard(const std::string& leaderboardId, int edge, bool closed) {
    if (refused()) return;
    session_.uiHasBeenActivated();
    if (isShown()) return;
    auto layout = layoutFor("leaderboard_portrait", "leaderboard_landscape", edge, startState(closed, true),
                            "'leaderboards'");
    if (!layout) return;
    pullTab_ = factory_.showPullTab(*layout, this);
    if (!pullTab_) return;
    pullTab_->setTwoStageMode(true);
    pullTab_->setLeaderboardId(leaderboardId);
}

// The skins are chosen by the number of tab ids, and the tab ids are then written into the
// layout's copies of those skins.
void CCPullTabEntry::activateOnTabs(const std::vector<std::string>& tabIds,
                                    const std::optional<std::string>& leaderboardId, int edge, bool closed) {
    if (refused() || isShown()) return;
    session_.uiHasBeenActivated();
    const pulltab::SkinNames names = pulltab::skinsForTabCount(tabIds.size());
    auto layout = layoutFor(names.portrait, names.landscape, edge, startState(closed, true), "custom tabs");
    if (!layout) return;
    // The theme's own skins stay as the theme made them: the tab fills these copies, so a later
    // list never shows tabs left over from an earlier one.
    layout->landscape.description =
        pulltab::withTabItems(std::move(layout->landscape.description), tabIds, layout->edge);
    layout->portrait.description =
        pulltab::withTabItems(std::move(layout->portrait.description), tabIds, layout->edge);
    pullTab_ = factory_.showPullTab(*layout, this);
    if (!pullTab_) return;
    // A leaderboard id is set only when one is given.
    if (leaderboardId) pullTab_->setLeaderboardId(*leaderboardId);
    pullTab_->setTwoStageMode(true);
}

// These forwarders do nothing when no pull tab is held.
void CCPullTabEntry::deactivate(bool animated) {
    if (pullTab_) pullTab_->deactivateWithAnimation(animated);
}

void CCPullTabEntry::resetState() {
    if (pullTab_) pullTab_->resetQuilletPullTabState();
}

void CCPullTabEntry::userSignedInChange() {
    if (pullTab_) pullTab_->userSignedInChange();
}

void CCPullTabEntry::onPullTabViewControllerDeactivated() {
    // Social delegates are released before pullTab_ goes to releaseLater, and releaseLater is
    // called whether or not a tab is held.
    if (pullTab_) releaseSocialDelegates(session_, *pullTab_);
    releaseLater(pullTab_);
}

}  // namespace quillet
