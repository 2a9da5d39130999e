#pragma once

#include <optional>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// A screen the service describes. For now only what fetching and caching it needs.
class CCUIDescription : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCUIDescription, serverData);
    /// Fetched at `priority` + `subPriority`.
    bool initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority);

protected:
    ~CCUIDescription() override = default;
};

}  // namespace quillet
