/*
 * Implements SocialInterface by passing each call straight to the static QuilletSession functions
 * of the social library. The only work done here is adapting arguments: setting values are wrapped
 * in platform::Value, and sign-in errors are turned into text for the caller's handler.
 */
#include "Classes/Vantorals/General/QuilletSocialInterface.h"

#include "Quillet/core/session/QuilletSession.h"

namespace vantorals {

using quillet::QuilletSession;

void QuilletSocialInterface::activateQuilletSetting(int setting, const std::string& value) {
    // The string is wrapped in a platform::Value because the session takes settings in that form.
    QuilletSession::activateQuilletSetting(setting, platform::Value(value));
}

void QuilletSocialInterface::authenticateLocalPlayer(SignInHandler handler) {
    // The handler is moved into the completion lambda, so it survives until the session reports
    // back.
    QuilletSession::authenticateLocalPlayerWithCompletionHandler(
        [handler = std::move(handler)](const std::optional<platform::Error>& error) {
            // Success reaches the handler as an empty string and failure as the error's text. An
            // empty handler is skipped.
            if (handler) handler(error ? error->text() : std::string());
        });
}

bool QuilletSocialInterface::isQuilletUIActive() const { return QuilletSession::isQuilletUIActive(); }

void QuilletSocialInterface::activateQuilletUI() { QuilletSession::activateQuilletUI(); }

void QuilletSocialInterface::activateQuilletUIAtProfile() { QuilletSession::activateQuilletUIAtProfile(); }

void QuilletSocialInterface::activateQuilletUIAtGifting() { QuilletSession::activateQuilletUIAtGifting(); }

void QuilletSocialInterface::deactivateQuilletUI() { QuilletSession::deactivateQuilletUI(); }

void QuilletSocialInterface::activateQuilletPullTab(const std::string& edge) {
    QuilletSession::activateQuilletPullTabFromScreenEdge(edge);
}

void QuilletSocialInterface::deactivateQuilletPullTab() { QuilletSession::deactivateQuilletPullTab(); }

}  // namespace vantorals
