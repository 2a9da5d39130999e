/*
 * Parses the parts of a request the loopback server recorded and builds replies with chainable
 * setters. header() and hasHeader() compare names without case and scan in order, so the first of
 * repeated fields wins. path() and query() split the target at its first '?'.
 */
#include "tests/support/HttpExchange.h"

#include <strings.h>

namespace testsupport {

std::string HttpRequest::header(const std::string& name) const {
    for (const auto& [field, value] : headers)
        if (strcasecmp(field.c_str(), name.c_str()) == 0) return value;
    return "";
}

bool HttpRequest::hasHeader(const std::string& name) const {
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::string HttpRequest::path() const { return target.substr(0, target.find('?')); }

// Walks the '&'-separated pairs after '?'. A pair without '=' matches by its whole text and yields
// "". For "/a?x=1&y" and name "y", pair "x=1" misses, then "y" matches and gives "".
std::string HttpRequest::query(const std::string& name) const {
    const auto mark = target.find('?');
    if (mark == std::string::npos) return "";
    std::string::size_type start = mark + 1;
    while (start <= target.size()) {
        auto end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(start, end - start);
        const auto equals = pair.find('=');
        if (pair.substr(0, equals) == name) return equals == std::string::npos ? "" : pair.substr(equals + 1);
        start = end + 1;
    }
    return "";
}

HttpReply HttpReply::withStatus(int status, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::redirect(int status, const std::string& location) {
    return withStatus(status).header("Location", location);
}

HttpReply& HttpReply::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpReply& HttpReply::inChunks(std::size_t size) {
    chunked = true;
    chunkSize = size;
    return *this;
}

}  // namespace testsupport
