#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/net/URL.h"

namespace quillet {

/// One page of a host's history: the page's URL and the table's scroll offset when the player left
/// it (0, 0 until then).
class CCViewUrlHistory {
public:
    explicit CCViewUrlHistory(platform::net::URL url) : _url(std::move(url)) {}

    const platform::net::URL& url() const { return _url; }
    void set_url(platform::net::URL url) { _url = std::move(url); }
    platform::CGPoint rowOffset() const { return _rowOffset; }
    void set_rowOffset(platform::CGPoint offset) { _rowOffset = offset; }

private:
    platform::net::URL _url;
    platform::CGPoint _rowOffset{0, 0};
};

}  // namespace quillet
