/*
 * Turns the client's URL-connection outcomes into token-request callbacks. A failure is kept in
 * lastFailure_ and a finished load clears it, each before the delegate hears of it. Cookies that
 * were not saved are only logged as a warning.
 */
#include "Quillet/connectors/OAuth/OAuth.h"
#include "platform/foundation/LogLevel.h"

namespace quillet {

void OAuth::connectionDidNotSaveCookies(platform::net::URLConnection&, const std::string& reason) {
    platform::logAt(platform::LogLevel::Warning, "OAuth: cookies not saved: %s", reason.c_str());
}

void OAuth::connectionDidFailWithError(platform::net::URLConnection&, const platform::Error& error) {
    const platform::Ref<OAuth> self(this);  // the delegate may let go of this client
    lastFailure_ = error;
    if (delegate_) delegate_->requestTwitterTokenDidFail(this);
}

void OAuth::connectionDidFinishLoading(platform::net::URLConnection&, const platform::net::URL&) {
    const platform::Ref<OAuth> self(this);
    lastFailure_.reset();
    if (delegate_) delegate_->requestTwitterTokenDidSucceed(this);
}

}  // namespace quillet
