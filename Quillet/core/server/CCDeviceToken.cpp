#include "Quillet/core/server/CCDeviceToken.h"

namespace quillet {

bool CCDeviceToken::initWithDeviceToken(const std::vector<std::uint8_t>& token) {
    if (!init()) return false;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : token) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    _postData = hex;
    _dataType = 4;
    _doNotCacheOverride = true;
    return true;
}

}  // namespace quillet
