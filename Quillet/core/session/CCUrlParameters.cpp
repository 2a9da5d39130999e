#include "Quillet/core/session/CCUrlParameters.h"

#include <ranges>
#include <string_view>

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Format.h"

namespace quillet {

std::string urlEncodedDictionary(const platform::Value::Dictionary& dictionary) {
    std::string text;
    for (const auto& [key, value] : dictionary) {
        std::string printed;
        if (value.isString()) {
            printed = value.asString();
        } else if (value.isNumber()) {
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
    if (question == std::string::npos || question + 1 == link.size()) return std::nullopt;
    platform::Value::Dictionary parameters;
    for (const auto piece : std::views::split(std::string_view(link).substr(question + 1), '&')) {
        const std::string_view text(piece.begin(), piece.end());
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || text.find('=', equals + 1) != std::string_view::npos)
            continue;
        parameters.set(percentDecodedComponent(text.substr(0, equals)),
                       percentDecodedComponent(text.substr(equals + 1)));
    }
    return parameters;
}

}  // namespace quillet
