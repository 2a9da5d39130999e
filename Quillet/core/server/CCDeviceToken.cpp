/*
 * Turns a push token into a post whose body is the token's bytes as hex text, marked never to be
 * cached.
 */
#include "Quillet/core/server/CCDeviceToken.h"

#include "platform/bytes/Hex.h"

namespace quillet {

bool CCDeviceToken::initWithDeviceToken(const std::vector<std::uint8_t>& token) {
    if (!init()) return false;
    _postData = platform::bytes::hexEncode(
        std::string_view(reinterpret_cast<const char*>(token.data()), token.size()));
    _dataType = 4;
    _doNotCacheOverride = true;
    return true;
}

}  // namespace quillet
