#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace quillet {

/// An object the JSON writer does not know: it is written as the value it answers in its place.
class QLJsonProxy {
public:
    virtual ~QLJsonProxy() = default;
    /// The value written for this object; nullopt when it has none to give, which fails the write.
    virtual std::optional<platform::Value> proxyForJson() const = 0;
};

}  // namespace quillet
