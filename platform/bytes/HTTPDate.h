#pragma once

#include <optional>
#include <string_view>

namespace platform::bytes {

/// Seconds since 1970 of a date as HTTP writes them: the preferred "Sun, 06 Nov 1994 08:49:37 GMT"
/// (weekday and seconds may be left out, the zone may be a name or +hhmm) and the two older forms
/// ("Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"); nullopt for anything else.
std::optional<double> parseHTTPDate(std::string_view text);

}  // namespace platform::bytes
