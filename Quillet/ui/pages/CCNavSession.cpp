/*
 * Implements the default session that pages and the dispatcher call. Each method forwards to one
 * shared singleton: the fetch manager, private session, data store, player, product info, address
 * book export, or the Game Center bridge on the scores singleton. current() answers the session
 * installed with setCurrent if there is one, and otherwise a function-local default, so callers
 * never need to know which one is in use. Lookups through the private session, player, scores or
 * product info answer false, 0 or nullopt, or do nothing, when that instance is null. The fetch
 * manager and data store are dereferenced directly.
 */
#include "Quillet/ui/pages/CCNavSession.h"

#include <utility>

#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/purchase/CCSKProductInfo.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCSessionScores.h"
#include "Quillet/core/session/CCAddressBookExport.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/ui/ImagePickerController.h"

namespace quillet {

namespace {

// Holds the installed session. It is returned by reference so that setCurrent can overwrite it,
// and it starts as nullptr, which means the default is in use.
CCNavSession*& installed() {
    static CCNavSession* session = nullptr;
    return session;
}

// Returns nullptr when there is no scores instance. Every Game Center method below then does
// nothing or answers false.
CCGameCenterBridge* gameCenter() {
    CCSessionScores* scores = CCSessionScores::sharedInstance();
    return scores ? &scores->gameCenter() : nullptr;
}

}  // namespace

CCNavSession& CCNavSession::current() {
    // The default is built on the first call even when a session is installed, and it lives for
    // the rest of the program.
    static CCNavSession shared;
    return installed() ? *installed() : shared;
}

// std::exchange stores the new pointer and returns the old one, so a test can restore what it
// replaced by passing the result back.
CCNavSession* CCNavSession::setCurrent(CCNavSession* session) { return std::exchange(installed(), session); }

// The fetch manager itself serves as the queue, returned by reference with no null check.
CCFetchQueue& CCNavSession::fetchQueue() { return *CCFetchManager::sharedInstance(); }

void CCNavSession::queueServerDataForPost(CCAbstractServerData* data) {
    CCFetchManager::sharedInstance()->queueServerDataForPost(data);
}

void CCNavSession::clearUrlFromCache(const platform::net::URL& url) {
    CCFetchManager::sharedInstance()->clearUrlFromCache(url);
}

void CCNavSession::clearDataWithCompleteClean(bool complete) {
    CCFetchManager::sharedInstance()->clearDataWithCompleteClean(complete);
}

void CCNavSession::attemptToPrefetchTabs() { CCFetchManager::sharedInstance()->attemptToPrefetchTabs(); }

void CCNavSession::prefetchURL(const platform::net::URL& url) {
    CCFetchManager::sharedInstance()->prefetchURL(url);
}

// Observers register against the fetch manager object itself, since it is what posts the
// notifications.
platform::Object* CCNavSession::fetchNotificationSender() { return CCFetchManager::sharedInstance(); }

void CCNavSession::stopFetching() { CCFetchManager::sharedInstance()->stopFetching(); }

void CCNavSession::startFetching() { CCFetchManager::sharedInstance()->startFetching(); }

std::string CCNavSession::serviceBaseURL() { return CCAbstractServerData::sessionLink()->serviceBaseURL(); }

void CCNavSession::addCommonFieldsToFormModel(platform::Value::Dictionary& form) {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->addCommonFieldsToFormModel(form);
}

std::optional<platform::net::URL> CCNavSession::notifyStartChallengeWithUrlString(const std::string& link) {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    // Without a private session this answers nullopt, the same answer as a link that lacks the
    // ids.
    return session ? session->notifyStartChallengeWithUrlString(link) : std::nullopt;
}

int CCNavSession::reachabilityStatus() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    // Without a private session this answers 0, the same as "not reachable".
    return session ? session->reachabilityStatus() : 0;
}

void CCNavSession::writeDataStore() { CCDataStore::sharedInstance()->writeToFile(); }

void CCNavSession::logUsageData(platform::Value::Array record) {
    CCDataStore::sharedInstance()->logUsageData(std::move(record), false);
}

void CCNavSession::updatePlayerInfo() {
    if (QuilletPlayer* player = QuilletPlayer::sharedInstance()) player->updatePlayerInfo();
}

void CCNavSession::userWasSwitched() {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->loginHandler().userWasSwitched();
}

bool CCNavSession::isGameCenterSupportEnabled() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    // Answers false without a private session.
    return session && session->isGameCenterSupportEnabled();
}

bool CCNavSession::isLocalPlayerAuthenticated() {
    CCGameCenterBridge* bridge = gameCenter();
    return bridge && bridge->isLocalPlayerAuthenticated();
}

void CCNavSession::authenticateLocalPlayer(ErrorHandler handler) {
    if (CCGameCenterBridge* bridge = gameCenter())
        bridge->authenticateLocalPlayerWithCompletionHandler(std::move(handler));
}

void CCNavSession::gameCenterFriends(FriendsHandler handler) {
    CCGameCenterBridge* bridge = gameCenter();
    // Without a bridge the handler is never called, so a caller waiting on it gets no answer at
    // all.
    if (!bridge) return;
    bridge->getGameCenterLocalPlayerFriendsListWithCompletionHandler(
        [handler = std::move(handler)](const std::optional<std::vector<platform::gamekit::GKPlayer>>& players,
                                       const std::optional<platform::Error>& error) {
            // Maps each playerID to its alias. If players is absent the map stays empty, and a
            // repeated playerID keeps the last alias: [{a,"X"},{a,"Y"}] gives {a:"Y"}.
            std::map<std::string, std::string> aliases;
            if (players)
                for (const auto& player : *players) aliases[player.playerID] = player.alias;
            // The error is passed on as received, so the handler can get both an error and
            // aliases, or neither.
            handler(error, std::move(aliases));
        });
}

void CCNavSession::displayGameCenterAchievements() {
    if (CCGameCenterBridge* bridge = gameCenter()) bridge->displayGKAchievementViewController();
}

void CCNavSession::displayGameCenterLeaderboard(const std::optional<std::string>& category) {
    if (CCGameCenterBridge* bridge = gameCenter())
        bridge->displayGKLeaderboardViewControllerWithCategory(category);
}

void CCNavSession::doGameCenterSync() {
    if (CCGameCenterBridge* bridge = gameCenter()) bridge->doGameCenterSync();
}

bool CCNavSession::isSMSMessagingSupported() { return CCPrivateSession::isSMSMessagingSupported(); }

bool CCNavSession::isImagePickerSourceAvailable(int source) {
    // The int is cast straight to the platform enum, so callers must pass that enum's values.
    return platform::ui::ImagePickerController::isSourceTypeAvailable(
        static_cast<platform::ui::ImagePickerSourceType>(source));
}

platform::Value CCNavSession::contactsForSubmission(const std::string& formId) {
    // Only the two exact ids go to the address book export. Every other id, unknown ones included,
    // goes to getArrayOfContactsWith: "submitcontactsnumbers" passes 13, and any other id, for
    // example "submitcontactsextv2", passes 15.
    if (formId == "submitcontacts") return CCAddressBookExport::emailAddresses();
    if (formId == "submitcontactsext") return CCAddressBookExport::emailAddressesNamesAndContactIds();
    const int fields = formId == "submitcontactsnumbers" ? 13 : 15;
    return CCPrivateSession::getArrayOfContactsWith(fields);
}

bool CCNavSession::isProductKnown(const std::string& productId) {
    CCSKProductInfo* products = CCSKProductInfo::sharedInstance();
    // Answers true only when a product info instance exists and returns a non-null product for the
    // id.
    return products && products->productForProductId(productId);
}

}  // namespace quillet
