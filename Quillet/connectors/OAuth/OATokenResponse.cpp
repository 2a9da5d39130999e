#include "Quillet/connectors/OAuth/OATokenResponse.h"

#include <algorithm>

#include "Quillet/core/store/URLString.h"

namespace quillet {

std::vector<OAParameter> parseTokenResponse(std::string_view text) {
    std::vector<OAParameter> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos)
            fields.emplace_back(percentDecodedComponent(piece.substr(0, equals)),
                                percentDecodedComponent(piece.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

}  // namespace quillet
