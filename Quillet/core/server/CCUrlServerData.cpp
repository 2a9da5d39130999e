/*
 * Shared init for URL-only server data: base init, then the given type number and URL.
 */
#include "Quillet/core/server/CCUrlServerData.h"

namespace quillet {

bool CCUrlServerData::initWithUrl(const std::optional<platform::net::URL>& url, int type) {
    if (!CCAbstractServerData::init()) return false;
    _dataType = type;
    _url = url;
    return true;
}

}  // namespace quillet
