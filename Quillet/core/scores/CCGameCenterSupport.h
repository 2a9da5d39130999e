#pragma once

namespace quillet {

class CCScoresSession;

/// Game Center is on this device.
bool isGameCenterAvailableOnDevice();
/// Game Center is on this device and the game turned it on (workaround setting 5 is "YES").
bool isGameCenterSupportEnabled(const CCScoresSession& session);

}  // namespace quillet
