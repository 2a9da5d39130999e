#pragma once

#include <string_view>
#include <vector>

#include "Quillet/connectors/OAuth/OASignatureBaseString.h"

namespace quillet {

/// The fields of a token exchange's answer ("name=value&name=value"), names and values
/// percent-decoded, in the order given. A piece without "=" is skipped.
std::vector<OAParameter> parseTokenResponse(std::string_view text);

}  // namespace quillet
