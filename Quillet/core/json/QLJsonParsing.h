#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace quillet {

/// What reads JSON text.
class QLJsonParsing {
public:
    virtual ~QLJsonParsing() = default;
    /// The object or array the text holds; nullopt for anything else (nullopt text stands for none).
    [[nodiscard]] virtual std::optional<platform::Value> objectWithString(
        std::optional<std::string_view> text) = 0;
};

}  // namespace quillet
