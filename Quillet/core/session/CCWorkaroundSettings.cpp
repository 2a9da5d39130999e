/*
 * Stores numbered settings as values in a map. A null value means the setting is absent, so
 * storing null deletes it, and reading a missing one answers the shared null value.
 */
#include "Quillet/core/session/CCWorkaroundSettings.h"

#include <utility>

namespace quillet {

const platform::Value& CCWorkaroundSettings::value(int setting) const {
    const auto found = values_.find(setting);
    // The reference returned for a missing setting points at the shared null value, not into the
    // map.
    return found == values_.end() ? platform::Value::null() : found->second;
}

void CCWorkaroundSettings::set(int setting, platform::Value value) {
    // Erasing on null keeps the map free of null entries.
    if (value.isNull()) {
        values_.erase(setting);
    } else {
        values_[setting] = std::move(value);
    }
}

bool CCWorkaroundSettings::isYes(int setting) const {
    const platform::Value& stored = value(setting);
    // Only the exact string "YES" counts. "yes", a boolean true or the number 1 all answer false.
    return stored.isString() && stored.asString() == "YES";
}

}  // namespace quillet
