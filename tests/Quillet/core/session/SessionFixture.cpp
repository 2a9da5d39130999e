#include "tests/Quillet/core/session/SessionFixture.h"

#include <stdexcept>

#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/player/QuilletVirtualGoods.h"
#include "Quillet/core/scores/CCSessionScores.h"
#include "Quillet/core/store/PublicAPILog.h"

namespace quillet::testing {

SessionFixture::SessionFixture()
    : previousCalendar_(platform::CalendarClock::setSource(
          [this] { return calendarNow_ - platform::kSecondsFrom1970To2001; })) {
    CCPrivateSession::setServiceBaseURL(service_.baseURL());
}

SessionFixture::~SessionFixture() {
    CCPrivateSession::releaseSharedInstance();
    // Plugged in by starting the session; its post queue would save into the next test's folders.
    CCSessionScores::releaseSharedInstance();
    // Made by starting the session; a download it waits for would never end in the next test.
    QuilletVirtualGoods::releaseSharedInstance();
    QuilletPlayer::releaseSharedInstance();
    CCPrivateSession::setServiceBaseURL(CCPrivateSession::defaultServiceBaseURL());
    EnablePublicAPILog(true);
    platform::CalendarClock::setSource(previousCalendar_);
}

CCPrivateSession& SessionFixture::session() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    if (!session) throw std::runtime_error("no session could be made");
    session->setThemeStore(&themes_);
    return *session;
}

CCPrivateSession& SessionFixture::activatedSession(QuilletSessionDelegate* delegate) {
    CCPrivateSession& made = session();
    made.sessionActivatedWithAppID("APP1", delegate, 1.0, "vantorals_universal_02", "KEY1");
    return made;
}

}  // namespace quillet::testing
