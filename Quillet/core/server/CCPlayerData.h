#pragma once

#include <optional>
#include <string>

#include "Quillet/core/server/CCUrlServerData.h"

namespace quillet {

/// The player document: readers of its members, and the goods and balances it posts back.
class CCPlayerData : public CCUrlServerData {
public:
    PF_NO_FACTORY(CCPlayerData, serverData);
    bool initWithUrl(const std::optional<platform::net::URL>& url) {
        return CCUrlServerData::initWithUrl(url, 9);
    }

    /// Members as stored (null when absent).
    const platform::Value& quilletUser() const { return member("quilletuser"); }
    const platform::Value& gifts() const { return member("gifts"); }
    const platform::Value& giftsLeft() const { return member("giftsLeft"); }
    const platform::Value& quilletfriendids() const { return member("quilletfriendids"); }
    bool facebookUser() const { return member("facebookuser").boolValue(); }
    bool twitterUser() const { return member("twitteruser").boolValue(); }
    /// -1 when absent.
    std::int64_t quilletFriends() const { return integerOr("quilletfriends", -1); }
    std::int64_t gameFriends() const { return integerOr("gamefriends", -1); }
    std::int64_t badge() const { return integerOr("badge", 0); }
    /// The id as decimal text, all 64 bits of it; nullopt when absent.
    std::optional<std::string> quilletplayerid() const;
    /// The member when present and not empty (a collection or text), else null.
    const platform::Value& nonEmptyMember(const char* key) const;
    const platform::Value& goods() const { return nonEmptyMember("goods"); }
    const platform::Value& balances() const { return nonEmptyMember("balances"); }
    /// Store the member and make the post body: the JSON text of the whole main data dictionary.
    void setGoods(const platform::Value& goods) { setPostedMember("goods", goods); }
    void setBalances(const platform::Value& balances) { setPostedMember("balances", balances); }
    void prepareForPost();

protected:
    ~CCPlayerData() override = default;

private:
    const platform::Value& member(const char* key) const;
    std::int64_t integerOr(const char* key, std::int64_t absent) const;
    void setPostedMember(const char* key, const platform::Value& value);
};

}  // namespace quillet
