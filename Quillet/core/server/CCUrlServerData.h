/*
 * Declares the base for server data that is only a type and a URL. A macro then stamps out one
 * thin subclass per type number. Each subclass fixes its number in a one-argument initWithUrl,
 * which newServerDataOfType calls with no URL.
 */
#pragma once

#include <optional>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// Server data that is a type and a URL only.
class CCUrlServerData : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCUrlServerData, serverData);
    // When the base init fails, the type and URL are left unset and false is answered.
    bool initWithUrl(const std::optional<platform::net::URL>& url, int type);
};

// Each generated class hides the two-argument init behind a one-argument one with its type baked
// in. Its protected destructor keeps code outside the class hierarchy from deleting it directly.
#define QUILLET_URL_SERVER_DATA(Name, type)                              \
    class Name : public CCUrlServerData {                                \
    public:                                                              \
        PF_NO_FACTORY(Name, serverData);                                 \
        bool initWithUrl(const std::optional<platform::net::URL>& url) { \
            return CCUrlServerData::initWithUrl(url, type);              \
        }                                                                \
                                                                         \
    protected:                                                           \
        ~Name() override = default;                                      \
    };

/// A post with no body of its own: the envelope without data is sent.
QUILLET_URL_SERVER_DATA(CCNullPost, 5)
QUILLET_URL_SERVER_DATA(CCLeaderboardData, 6)
QUILLET_URL_SERVER_DATA(CCGameCenterLeaderboardData, 7)
QUILLET_URL_SERVER_DATA(CCGameCenterAchievementData, 8)
QUILLET_URL_SERVER_DATA(CCAchievementData, 10)
QUILLET_URL_SERVER_DATA(CCAffiliateData, 11)

#undef QUILLET_URL_SERVER_DATA

}  // namespace quillet
