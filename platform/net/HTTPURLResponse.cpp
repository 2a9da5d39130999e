/*
 * Finds a header field by name, ignoring ASCII case, and returns the first match.
 */
#include "platform/net/HTTPURLResponse.h"

#include <strings.h>

namespace platform::net {

std::string HTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const {
    for (const auto& [name, value] : fields_)
        if (strcasecmp(name.c_str(), field.c_str()) == 0) return value;
    return "";
}

}  // namespace platform::net
