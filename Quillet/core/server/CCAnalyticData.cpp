/*
 * Builds a usage report for the service. init gives the report an empty data dictionary, and
 * populateWithCurrentData must run after it, because it writes through that dictionary without
 * checking that it exists.
 */
#include "Quillet/core/server/CCAnalyticData.h"

namespace quillet {

bool CCAnalyticData::init() {
    if (!CCAbstractServerData::init()) return false;
    _mainDataDictionary.emplace();
    _dataType = 1;
    return true;
}

void CCAnalyticData::populateWithCurrentData(const CCAnalyticFields& fields) {
    platform::Value::Dictionary& data = *_mainDataDictionary;
    data.set("osversion", fields.osVersion);
    data.set("devicemodel", fields.deviceModel);
    data.set("deviceuname", fields.deviceUname);
    // Optional fields without a value are left out of the report entirely rather than written as
    // null, so the envelope carries only members that have values.
    if (fields.preferredLanguage) data.set("preferredlang", *fields.preferredLanguage);
    if (fields.appId) data.set("appid", *fields.appId);
    data.set("appversion", fields.appVersion);
    data.set("lastsessionlength", fields.lastSessionMinutes);
    data.set("minssincelast", fields.minutesSinceLastSession);
    data.set("connection", fields.connection);
    if (!fields.usage.isNull()) data.set("usage", fields.usage);
    if (fields.gameCenterPlayerId) data.set("gkplayerid", *fields.gameCenterPlayerId);
}

}  // namespace quillet
