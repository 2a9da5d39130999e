#include "Quillet/connectors/OAuth/OAURLEncodingAdditions.h"

#include "platform/bytes/PercentEncoding.h"

namespace quillet {

std::string encodedURLString(std::string_view text) {
    // What a URL may hold unescaped, less the query's own delimiters "?", "=", "&" and "+".
    return platform::bytes::percentEncode(text, "-._~!$'()*,/:;@");
}

std::string removeQuotes(std::string_view text) {
    if (text.starts_with('"')) text.remove_prefix(1);
    if (text.ends_with('"')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace quillet
