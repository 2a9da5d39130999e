#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/net/URL.h"

namespace platform::net {

/// The head of an HTTP answer: the URL it came from (after redirects), status and header fields.
class HTTPURLResponse {
public:
    HTTPURLResponse(URL url, int statusCode, std::vector<std::pair<std::string, std::string>> fields)
        : url_(std::move(url)), statusCode_(statusCode), fields_(std::move(fields)) {}

    const URL& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    /// The first field of the name (without case), or "" when absent.
    std::string valueForHTTPHeaderField(const std::string& field) const;
    const std::vector<std::pair<std::string, std::string>>& allHeaderFields() const { return fields_; }

private:
    URL url_;
    int statusCode_;
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace platform::net
