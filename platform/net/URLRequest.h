#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/URL.h"

namespace platform::net {

/// One HTTP request: URL, method, header fields and body.
class URLRequest {
public:
    explicit URLRequest(URL url) : url_(std::move(url)) {}

    const URL& url() const { return url_; }
    const std::string& httpMethod() const { return method_; }
    void setHTTPMethod(std::string method) { method_ = std::move(method); }
    const std::string& httpBody() const { return body_; }
    void setHTTPBody(std::string body) { body_ = std::move(body); }
    /// Seconds a transfer may stay without progress before it fails.
    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }
    /// The most body bytes (as decoded) the connection takes in; a longer answer fails with
    /// kURLErrorDataLengthExceedsMaximum. Each caller sets what its answers can be.
    std::size_t maximumBodyLength() const { return maximumBodyLength_; }
    void setMaximumBodyLength(std::size_t bytes) { maximumBodyLength_ = bytes; }
    static constexpr std::size_t kDefaultMaximumBodyLength = std::size_t{16} << 20;
    /// Whether a redirect is followed; when not, the redirect itself is the answer.
    bool followsRedirects() const { return followsRedirects_; }
    void setFollowsRedirects(bool follows) { followsRedirects_ = follows; }

    /// Sets a header field, replacing one of the same name (names compare without case).
    void setValue(const std::string& value, const std::string& field);
    /// As setValue, for a field meant for this URL's origin only: a redirect elsewhere drops it.
    void setOriginBoundValue(const std::string& value, const std::string& field);
    /// The value of a field, or "" when absent.
    std::string valueForHTTPHeaderField(const std::string& field) const;

    struct Field {
        std::string name;
        std::string value;
        bool originBound = false;
    };
    const std::vector<Field>& allHTTPHeaderFields() const { return fields_; }

    /// The request that follows a redirect to `target` with `status`: 301-303 turn a POST into a
    /// GET without body; another origin gets no origin-bound field.
    URLRequest redirected(const URL& target, int status) const;

private:
    void set(const std::string& value, const std::string& field, bool originBound);

    URL url_;
    std::string method_ = "GET";
    std::string body_;
    double timeout_ = 60;
    std::size_t maximumBodyLength_ = kDefaultMaximumBodyLength;
    bool followsRedirects_ = true;
    std::vector<Field> fields_;
};

}  // namespace platform::net
