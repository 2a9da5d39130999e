// The service's envelope reader on any text. What it accepts must write back, with its internal
// part, as an envelope that reads again as the same kind with the same data; a player document
// answers every question the player asks of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/server/CCPlayerData.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Exception.h"

namespace {

quillet::CCAbstractServerData* readEnvelope(std::string_view text) {
    try {
        return quillet::CCAbstractServerData::serverDataFromJSONData(text);
    } catch (const platform::Exception& exception) {
        if (exception.name() != quillet::kServerDataNoInitException) std::abort();
        return nullptr;
    }
}

void askThePlayer(const quillet::CCPlayerData& player) {
    for (const char* member : {"gifts", "giftsLeft", "quilletfriendids", "goods", "balances"})
        player.nonEmptyMember(member).stringValue();
    player.quilletUser().stringValue();
    player.facebookUser();
    player.twitterUser();
    player.quilletFriends();
    player.gameFriends();
    player.badge();
    player.quilletplayerid();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::AutoreleasePool pool;
    quillet::CCAbstractServerData* read =
        readEnvelope(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    quillet::CCAbstractServerData* again = readEnvelope(read->JSONRepresentationWithInternal(true));
    if (!again || again->_dataType != read->_dataType || again->_url != read->_url ||
        again->_mainDataDictionary != read->_mainDataDictionary)
        std::abort();
    read->fetchComparator(*again);
    read->isEqual(again);
    read->doNotCache();
    if (const auto* player = dynamic_cast<const quillet::CCPlayerData*>(read)) askThePlayer(*player);
    return 0;
}
