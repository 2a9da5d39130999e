/*
 * Connects the scores layer to the private session. One CCSessionScores is kept per session: it
 * registers its buffers, registers itself as Game Center post queue, score reporter and shared
 * CCScoresSession, and undoes all of that when destroyed. Its CCScoresSession methods forward to
 * the session or to the Game Center bridge.
 */
#include "Quillet/core/scores/CCSessionScores.h"

#include <memory>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"

namespace quillet {

namespace {
// Never destroyed: scores left at exit must not outlive the notification centre they watch.
std::unique_ptr<CCSessionScores>& sharedScores = *new std::unique_ptr<CCSessionScores>;
}  // namespace

CCSessionScores* CCSessionScores::sharedInstance() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    if (!session) return nullptr;
    // When the session has changed, the old scores are destroyed before the new ones are built, so
    // the old destructor detaches before the new constructor attaches.
    if (!sharedScores || sharedScores->session_.get() != session) {
        sharedScores.reset();
        sharedScores = std::make_unique<CCSessionScores>(*session);
    }
    return sharedScores.get();
}

void CCSessionScores::releaseSharedInstance() { sharedScores.reset(); }

CCSessionScores::CCSessionScores(CCPrivateSession& session) : session_(&session) {
    session_->setBuffers(&achievements_, &offers_, &boards_);
    session_->setGameCenterPostQueue(this);
    session_->setScoreReporting(this);
    setShared(this);
}

CCSessionScores::~CCSessionScores() {
    // The shared pointer is cleared only if it still points here, so scores made later stay
    // shared.
    if (CCScoresSession::shared() == this) setShared(nullptr);
    session_->setBuffers(nullptr, nullptr, nullptr);
    session_->setGameCenterPostQueue(nullptr);
    session_->setScoreReporting(nullptr);
    session_->setGameCenterPlayer(std::nullopt);
}

bool CCSessionScores::postAchievement(const std::string& achievementId, bool obtained,
                                      const std::optional<std::string>& description, bool alwaysPopup,
                                      const std::string& gameCenterAchievementId) {
    // For an obtained achievement, the data store's text for its Game Center id token is removed
    // first; then the achievements buffer posts it.
    if (obtained) CCDataStore::sharedInstance()->removeTextForToken(gameCenterAchievementId);
    return achievements_.postAchievement(achievementId, obtained, description, alwaysPopup,
                                         gameCenterAchievementId);
}

const CCGameIdentity& CCSessionScores::gameIdentity() const { return session_->gameIdentity(); }

CCAsyncPostManager& CCSessionScores::postManager() {
    session_->postQueue();  // makes the queue when there is none yet
    // The dereference relies on postQueue() above having made the queue.
    return *session_->_postManager();
}

platform::Value CCSessionScores::valueForWorkaroundSetting(int number) const {
    return session_->valueForWorkaroundSetting(number);
}

void CCSessionScores::presentPopupNotification(const std::string& title, const std::string& body) {
    session_->interface().presentPopup(title, body);
}

platform::ui::ViewController* CCSessionScores::rootViewController() const {
    return session_->interface().rootViewController();
}

std::string CCSessionScores::deviceUniqueIdentifier() const { return session_->deviceIdentifier(); }

void CCSessionScores::gameCenterPlayerChanged() {
    if (!bridge_.gameCenterPlayerID()) {
        session_->setGameCenterPlayer(std::nullopt);
        return;
    }
    // A missing alias or secret is sent as an empty string.
    session_->setGameCenterPlayer(CCRequestHeaderState::GameCenterPlayer{
        *bridge_.gameCenterPlayerID(), bridge_.gameCenterPlayerAlias().value_or(""),
        bridge_.gameCenterSecret().value_or("")});
}

void CCSessionScores::retryAllPosts() {
    if (CCGameCenterPostManager* queue = bridge_.gameCenterPostManager()) queue->retryAllPosts();
}

void CCSessionScores::startPosting() {
    // When no Game Center queue exists yet, the bridge is asked to start one instead.
    if (CCGameCenterPostManager* queue = bridge_.gameCenterPostManager())
        queue->startPosting();
    else
        bridge_.startGameCenterPostManager();
}

}  // namespace quillet
