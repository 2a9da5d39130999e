/*
 * Hands CCPrivateSession a maker that builds a CCPrivateSessionFacebook around the session it is
 * given and returns it as a unique_ptr, so that session owns it.
 */
#include "Quillet/connectors/Facebook/QuilletFacebook.h"

#include "Quillet/connectors/Facebook/CCPrivateSessionFacebook.h"
#include "Quillet/core/session/CCPrivateSession.h"

namespace quillet {

void QuilletFacebook::startWithEverySession() {
    CCPrivateSession::setFacebookMaker(
        [](CCPrivateSession& session) { return std::make_unique<CCPrivateSessionFacebook>(session); });
}

}  // namespace quillet
