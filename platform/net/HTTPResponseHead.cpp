#include "platform/net/HTTPResponseHead.h"

#include <strings.h>

#include "platform/bytes/Text.h"

namespace platform::net {

namespace {

bool equalNames(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

/// "HTTP/x.y NNN reason": the version and status, or status 0 when the line is none.
int readStatusLine(std::string_view line, std::string& version) {
    if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || line[8] != ' ') return 0;
    int status = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        status = status * 10 + (line[i] - '0');
    }
    if (status < 100 || (line.size() > 12 && line[12] != ' ')) return 0;
    version.assign(line.substr(0, 8));
    return status;
}

}  // namespace

bool HTTPResponseHead::fail() {
    broken_ = true;
    return false;
}

bool HTTPResponseHead::addLine(std::string_view raw) {
    if (broken_) return false;
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (complete_) {
        // A chunked body may end with trailer fields; they come after the whole head and change
        // nothing. A head awaiting the next gives way to it.
        if (!awaitsNext_ || !line.starts_with("HTTP/")) return true;
        started_ = false;
    }
    if (!started_) {
        std::string version;
        const int status = readStatusLine(line, version);
        if (status == 0) return fail();
        *this = HTTPResponseHead();
        status_ = status;
        version_ = std::move(version);
        statusLine_.assign(line);
        started_ = true;
        return true;
    }
    if (line.empty()) {
        // An interim answer's head ends too; the real head follows with its own status line.
        complete_ = true;
        if (status_ < 200) started_ = false, complete_ = false;
        return true;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return fail();
    fields_.emplace_back(std::string(bytes::trimmed(line.substr(0, colon))),
                         std::string(bytes::trimmed(line.substr(colon + 1))));
    return true;
}

bool HTTPResponseHead::parse(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end + 1);
        if (!addLine(line)) return false;
        text.remove_prefix(line.size());
    }
    return complete_ || fail();
}

std::string HTTPResponseHead::value(std::string_view name) const {
    for (const auto& [field, value] : fields_)
        if (equalNames(field, name)) return value;
    return "";
}

bool HTTPResponseHead::has(std::string_view name) const {
    for (const auto& field : fields_)
        if (equalNames(field.first, name)) return true;
    return false;
}

}  // namespace platform::net
