#pragma once

#include <map>

#include "platform/foundation/Value.h"

namespace quillet {

/// The numbered settings the game tunes the library with. A value is any value; most settings
/// take effect only while their value is the string "YES".
class CCWorkaroundSettings {
public:
    /// The stored value, or null.
    const platform::Value& value(int setting) const;
    /// A null value removes the setting.
    void set(int setting, platform::Value value);
    /// The setting is the string "YES".
    bool isYes(int setting) const;

private:
    std::map<int, platform::Value> values_;
};

// The settings the library reads.
namespace workaround {
/// Any value: the phone shows popups through the workaround controller.
inline constexpr int kPhonePopupWorkaround = 1;
/// "YES": nothing is posted and the session's minutes are not clocked.
inline constexpr int kSuspendPosting = 2;
/// "YES": a closing interface clears the top window's delegate when it is one of the library's.
inline constexpr int kClearWindowDelegate = 3;
/// "YES": Game Center support on.
inline constexpr int kGameCenterSupport = 5;
/// A non-empty list of product ids: the store's products are loaded and purchases are handled.
inline constexpr int kStoreProducts = 6;
/// "YES": the library never sets the application badge.
inline constexpr int kNoBadge = 7;
/// "YES": public calls are not logged; any other text logs them.
inline constexpr int kPublicLogOff = 8;
/// A device id sent instead of the real one (null restores it).
inline constexpr int kDeviceIdOverride = -1001;
}  // namespace workaround

}  // namespace quillet
