#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

/// The PIN Twitter's authorize page shows once the user allowed the application: the first run of
/// exactly seven ASCII digits in the page's visible text that a non-digit byte follows. A run
/// reaching the end of the text, and any run shorter or longer than seven, is never taken.
std::optional<std::string> twitterPinInPageText(std::string_view text);

/// Whether `pin` looks like a PIN: seven characters read as a chain of signed decimal integers (so
/// "+123456" and "1-2-3-4" pass too).
bool validateAuthPin(const std::optional<std::string>& pin);

}  // namespace quillet
