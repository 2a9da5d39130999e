/*
 * Converts between parameter dictionaries and URL query text. The encoder writes escaped key=value
 * pairs joined by "&". The decoder splits the part after the first "?" on "&" and keeps only the
 * well-formed pieces.
 */
#include "Quillet/core/session/CCUrlParameters.h"

#include <algorithm>
#include <string_view>

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Format.h"

namespace quillet {

// An entry whose value is neither a text nor a number is skipped, along with its "&". For example,
// {name: "bob", level: 3} in that order gives "name=bob&level=3.000000".
std::string urlEncodedDictionary(const platform::Value::Dictionary& dictionary) {
    std::string text;
    for (const auto& [key, value] : dictionary) {
        std::string printed;
        if (value.isString()) {
            printed = value.asString();
        } else if (value.isNumber()) {
            // Numbers always print with six decimals, so an integer 3 becomes "3.000000".
            printed = platform::format("%f", value.doubleValue());
        } else {
            continue;
        }
        if (!text.empty()) text += '&';
        text += percentEscapedComponent(key) + "=" + percentEscapedComponent(printed);
    }
    return text;
}

std::optional<platform::Value::Dictionary> paramDictionaryFromUrlString(const std::string& link) {
    const std::size_t question = link.find('?');
    // "page" and "page?" both give nullopt. "page?&" passes this check and yields an empty
    // dictionary instead.
    if (question == std::string::npos || question + 1 == link.size()) return std::nullopt;
    platform::Value::Dictionary parameters;
    const std::string_view query = std::string_view(link).substr(question + 1);
    // The loop runs while start <= size so that the piece after the last "&", which may be empty,
    // is still read.
    for (std::size_t start = 0; start <= query.size();) {
        // When no further "&" exists, find gives npos and min clamps it to the end of the query.
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = piece.find('=');
        // Pieces with no "=" or with a second "=" are dropped. For "?a=1&b&c=2=3&d=4" only a and d
        // are kept.
        if (equals == std::string_view::npos || piece.find('=', equals + 1) != std::string_view::npos)
            continue;
        parameters.set(percentDecodedComponent(piece.substr(0, equals)),
                       percentDecodedComponent(piece.substr(equals + 1)));
    }
    return parameters;
}

}  // namespace quillet
