/*
 * Sets up the scores fixture: it installs a scripted Game Center globally, feeds the calendar
 * clock from the test's now_ and shares the session, and the destructor undoes all of it. The
 * session creates and initialises its own post manager.
 */
#include "tests/Quillet/core/scores/ScoresFixture.h"

#include "platform/foundation/CalendarClock.h"

namespace quillet::testing {

namespace {
/// Installed before the members that read Game Center are made.
std::shared_ptr<platform::gamekit::ScriptedGameCenter> installedGameCenter(const std::string& folder) {
    auto center = std::make_shared<platform::gamekit::ScriptedGameCenter>(folder + "/GameCenter");
    platform::gamekit::GameCenter::install(center);
    return center;
}
}  // namespace

ScoresSession::ScoresSession() : posts(platform::Ref<CCAsyncPostManager>::adopt(new CCAsyncPostManager)) {
    posts->init();
}

platform::Value ScoresSession::valueForWorkaroundSetting(int number) const {
    auto found = settings.find(number);
    return found == settings.end() ? platform::Value() : found->second;
}

// gameCenter_ is declared before the session and bridge, so the center is installed before either
// is built.
ScoresFixture::ScoresFixture() : gameCenter_(installedGameCenter(documents_.path().string())) {
    // setNow takes seconds since 1970, and the clock is given the same instant counted from 2001.
    platform::CalendarClock::setSource([this] { return now_ - platform::kSecondsFrom1970To2001; });
    CCScoresSession::setShared(&session_scores_);
}

ScoresFixture::~ScoresFixture() {
    // The session goes first, and answer threads are joined while the clock and Game Center are
    // still in place.
    CCScoresSession::setShared(nullptr);
    gameCenter_->joinAnswerThreads();
    platform::CalendarClock::setSource(nullptr);
    platform::gamekit::GameCenter::install(nullptr);
}

std::vector<std::string> ScoresFixture::queuedURLs() const {
    std::vector<std::string> urls;
    for (const auto& data : session_scores_.posts->serverDataArray())
        if (data->_url) urls.push_back(data->_url->absoluteString());
    return urls;
}

testsupport::HttpReply ScoresFixture::documentReply(const std::string& type, const std::string& data) {
    testsupport::HttpReply reply;
    reply.body = envelope(type, data);
    return reply;
}

void ScoresFixture::setNow(double secondsSince1970) { now_ = secondsSince1970; }

}  // namespace quillet::testing
