// A response as a server may send it: the head line by line, then the dates and cookies it carries,
// and the rules read from it (keep-alive, charset); and as the heads of a handshake, each challenge
// giving way to the head after it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/HTTPResponseHead.h"

namespace {

/// The heads of an authentication handshake line by line: each challenge awaits the head after it.
void readHandshakeHeads(std::string_view text) {
    platform::net::HTTPResponseHead head;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end + 1);
        text.remove_prefix(line.size());
        if (!head.addLine(line)) return;
        if (head.isComplete() && (head.statusCode() == 401 || head.statusCode() == 407)) head.awaitNextHead();
    }
    head.value("WWW-Authenticate");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readHandshakeHeads(text);
    platform::net::HTTPResponseHead head;
    if (!head.parse(text)) return 0;
    quillet::keepAliveForResponse(head);
    quillet::stringEncodingForContentType(head.value("Content-Type"), quillet::HXISOLatin1StringEncoding);
    for (const auto& [name, value] : head.fields()) quillet::dateFromRFC1123String(value);
    const auto url = platform::net::URL::parse("http://www.example.com/dir/page");
    platform::net::HTTPCookie::cookiesWithResponseHeaderFields(head.fields(), *url, 1e9);
    return 0;
}
