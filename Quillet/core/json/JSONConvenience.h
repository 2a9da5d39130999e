#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace quillet {

// One-call JSON, each with a fresh parser or writer. A failure is logged with the error trace and
// gives nullopt.

/// The text of a dictionary or an array.
std::optional<std::string> JSONRepresentation(const platform::Value& value);
/// The text of any single value.
std::optional<std::string> JSONFragment(const platform::Value& value);
/// The object or array of a text.
std::optional<platform::Value> JSONValue(std::string_view text);
/// Any single value of a text.
std::optional<platform::Value> JSONFragmentValue(std::string_view text);

}  // namespace quillet
