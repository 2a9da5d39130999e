/*
 * Routes the virtual-goods calls to the shared QuilletPlayer. Reads take the goods and balances
 * dictionaries out of the player's held document. Posts wrap them in a new player document that
 * the player sends, and update requests become the player's own. Each public call is logged first.
 * When an update ends, the player calls quilletPlayerUpdateFinishedWithSuccess, and the delegate
 * then hears both values as the document holds them.
 */
#include "Quillet/core/player/QuilletVirtualGoods.h"

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "platform/foundation/AutoreleasePool.h"

namespace quillet {

using platform::Value;

namespace {

// Allocated with new and never deleted, so the shared holder is never destroyed during static
// destruction.
CCSharedInstance<QuilletVirtualGoods>& sharedVirtualGoods = *new CCSharedInstance<QuilletVirtualGoods>;

std::string described(const Value& value) {
    // Null logs as "(null)"; a value with no JSON form falls back to its stringValue.
    return value.isNull() ? "(null)" : JSONRepresentation(value).value_or(value.stringValue());
}

}  // namespace

QuilletVirtualGoods* QuilletVirtualGoods::sharedInstance() { return sharedVirtualGoods.get(); }

void QuilletVirtualGoods::releaseSharedInstance() { sharedVirtualGoods.release(); }

QuilletVirtualGoods::QuilletVirtualGoods() { QuilletPlayer::sharedInstance(); }

bool QuilletVirtualGoods::virtualGoodsInfoIsUpToDate() {
    logPublicCall("QuilletVirtualGoods virtualGoodsInfoIsUpToDate");
    return QuilletPlayer::sharedInstance()->updateState() == QuilletPlayer::kUpToDate;
}

void QuilletVirtualGoods::startUpdating() {
    logPublicCall("QuilletVirtualGoods startUpdating");
    QuilletPlayer::sharedInstance()->startUpdating();
}

void QuilletVirtualGoods::updateNow() {
    logPublicCall("QuilletVirtualGoods updateNow");
    QuilletPlayer::sharedInstance()->updatePlayerInfo();
}

void QuilletVirtualGoods::postGoods(const Value& goods) {
    logPublicCall("QuilletVirtualGoods postGoods: %s", described(goods).c_str());
    post(goods, Value());
}

void QuilletVirtualGoods::postBalances(const Value& balances) {
    logPublicCall("QuilletVirtualGoods postBalances: %s", described(balances).c_str());
    post(Value(), balances);
}

void QuilletVirtualGoods::postGoods(const Value& goods, const Value& balances) {
    logPublicCall("QuilletVirtualGoods postGoods: %s andBalances: %s", described(goods).c_str(),
                  described(balances).c_str());
    post(goods, balances);
}

void QuilletVirtualGoods::post(const Value& goods, const Value& balances) {
    platform::AutoreleasePool pool;
    auto data = platform::Ref<CCPlayerData>::adopt(new CCPlayerData);
    // A document with no URL of its own, carrying only the fields set below.
    data->initWithUrl(std::nullopt);
    // Only the non-null parts are set, so postGoods leaves balances out of the post and
    // postBalances leaves goods out.
    if (!goods.isNull()) data->setGoods(goods);
    if (!balances.isNull()) data->setBalances(balances);
    QuilletPlayer::sharedInstance()->postPlayerData(data.get());
}

void QuilletVirtualGoods::setLockedGoods(const Value::Array& goods) {
    logPublicCall("QuilletVirtualGoods setLockedGoods: %s", described(Value(goods)).c_str());
    CCDataStore::sharedInstance()->setImageActivationList(goods);
}

const Value& QuilletVirtualGoods::member(const char* key) {
    QuilletPlayer* player = QuilletPlayer::sharedInstance();
    const CCPlayerData* document = player->playerData();
    // No document yet: an update is asked for and the caller gets null now; the delegate hears
    // when the update ends.
    if (!document) {
        player->startUpdating();
        return Value::null();
    }
    return document->nonEmptyMember(key);
}

const Value& QuilletVirtualGoods::goods() { return member("goods"); }

const Value& QuilletVirtualGoods::balances() { return member("balances"); }

void QuilletVirtualGoods::quilletPlayerUpdateFinishedWithSuccess(bool success) {
    // goods() and balances() read the document held after the update; with none held, both are
    // null and each read asks the player to start updating again.
    if (delegate_) delegate_->quilletVirtualGoodsInfoUpdatedWithSuccess(success, goods(), balances());
}

}  // namespace quillet
