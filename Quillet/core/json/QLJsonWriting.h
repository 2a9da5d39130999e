#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace quillet {

/// What writes JSON text.
class QLJsonWriting {
public:
    virtual ~QLJsonWriting() = default;
    /// The text of an object or array; nullopt for any other value or one that cannot be written.
    [[nodiscard]] virtual std::optional<std::string> stringWithObject(const platform::Value& value) = 0;
    /// One element or member per line, indented two spaces a level, " : " after keys.
    virtual bool humanReadable() const = 0;
    virtual void setHumanReadable(bool humanReadable) = 0;
    /// Object members in ascending key order instead of the dictionary's own.
    virtual bool sortKeys() const = 0;
    virtual void setSortKeys(bool sortKeys) = 0;
};

}  // namespace quillet
