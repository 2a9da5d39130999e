// A response as a server may send it: the head line by line, then the dates and cookies it carries,
// and the rules read from it (keep-alive, charset).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/HTTPResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::net::HTTPResponseHead head;
    if (!head.parse(text)) return 0;
    quillet::keepAliveForResponse(head);
    quillet::stringEncodingForContentType(head.value("Content-Type"), quillet::HXISOLatin1StringEncoding);
    for (const auto& [name, value] : head.fields()) quillet::dateFromRFC1123String(value);
    const auto url = platform::net::URL::parse("http://www.example.com/dir/page");
    platform::net::HTTPCookie::cookiesWithResponseHeaderFields(head.fields(), *url, 1e9);
    return 0;
}
