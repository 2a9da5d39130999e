#include "Quillet/connectors/OAuth/OAuth.h"

namespace quillet {

void OAuth::connectionDidFailWithError(platform::net::URLConnection&, const platform::Error&) {
    const platform::Ref<OAuth> self(this);  // the delegate may let go of this client
    if (delegate_) delegate_->requestTwitterTokenDidFail(this);
}

void OAuth::connectionDidFinishLoading(platform::net::URLConnection&, const platform::net::URL&) {
    const platform::Ref<OAuth> self(this);
    if (delegate_) delegate_->requestTwitterTokenDidSucceed(this);
}

}  // namespace quillet
