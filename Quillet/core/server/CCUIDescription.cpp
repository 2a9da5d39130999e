#include "Quillet/core/server/CCUIDescription.h"

namespace quillet {

bool CCUIDescription::initWithURL(const std::optional<platform::net::URL>& url, int priority,
                                  int subPriority) {
    if (!init()) return false;
    _dataType = 2;
    _url = url;
    _fetchPriority = priority + subPriority;
    return true;
}

}  // namespace quillet
