#pragma once

#include <optional>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// A screen the service describes. For now what fetching and caching it needs: its view type and
/// the cache words of its "cache" member.
class CCUIDescription : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCUIDescription, serverData);
    /// Fetched at `priority` + `subPriority`, for a full-screen view (view type 1).
    bool initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority);
    /// View type 2 is a page of the pull tab.
    bool initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority,
                     int viewType);

    // The cache words; each is false without data or without "cache".
    /// "basedata": kept across runs and through partial cleans.
    bool isCacheControlInitial() const;
    /// "mutable", or "no_cache".
    bool isCacheControlMutable() const;
    bool isCacheControlUpdateGlobalNav() const;
    bool isCacheControlUpdatePlayerData() const;
    bool isCacheControlSwitchedUser() const;
    bool isCacheControlNoCache() const;

protected:
    ~CCUIDescription() override = default;

private:
    bool cacheWordsContain(const char* word) const;
};

}  // namespace quillet
