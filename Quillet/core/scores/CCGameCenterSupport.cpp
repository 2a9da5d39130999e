/*
 * Reports whether Game Center may be used: it must be on the device, and the game's workaround
 * setting 5 must be the string "YES"; anything else, unset included, means off.
 */
#include "Quillet/core/scores/CCGameCenterSupport.h"

#include "Quillet/core/scores/CCScoresSession.h"
#include "platform/gamekit/GameKit.h"

namespace quillet {

namespace {
constexpr int kGameCenterSetting = 5;
}  // namespace

bool isGameCenterAvailableOnDevice() { return platform::gamekit::GameCenter::shared() != nullptr; }

bool isGameCenterSupportEnabled(const CCScoresSession& session) {
    const platform::Value setting = session.valueForWorkaroundSetting(kGameCenterSetting);
    return isGameCenterAvailableOnDevice() && setting.isString() && setting.asString() == "YES";
}

}  // namespace quillet
