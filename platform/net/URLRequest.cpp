/*
 * Keeps header fields as an ordered list whose names match without regard to case, and builds the
 * request for a redirect from a copy of the current one. Both setters go through set, so a name
 * appears at most once; the originBound flag rides along with each field and is read only by
 * redirected.
 */
#include "platform/net/URLRequest.h"

#include <strings.h>

#include <algorithm>

namespace platform::net {

namespace {
// strcasecmp ignores ASCII case, so "Content-Type" and "content-type" name the same field.
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
}  // namespace

void URLRequest::set(const std::string& value, const std::string& field, bool originBound) {
    // Removing before appending moves a replaced field to the end, spelled as in this call.
    std::erase_if(fields_, [&](const Field& f) { return sameName(f.name, field); });
    fields_.push_back({field, value, originBound});
}

void URLRequest::setValue(const std::string& value, const std::string& field) { set(value, field, false); }

void URLRequest::setOriginBoundValue(const std::string& value, const std::string& field) {
    set(value, field, true);
}

std::string URLRequest::valueForHTTPHeaderField(const std::string& field) const {
    for (const Field& f : fields_)
        if (sameName(f.name, field)) return f.value;
    return "";
}

URLRequest URLRequest::redirected(const URL& target, int status) const {
    URLRequest next = *this;
    next.url_ = target;
    // Only POST under 301, 302 or 303 changes; 307 or 308 keep the method and body.
    if (status >= 301 && status <= 303 && method_ == "POST") {
        next.method_ = "GET";
        next.body_.clear();
    }
    // url_ is still this request's URL, because only next.url_ was changed, so this compares the
    // old origin with the target's.
    if (target.origin() != url_.origin())
        std::erase_if(next.fields_, [](const Field& f) { return f.originBound; });
    return next;
}

}  // namespace platform::net
