#pragma once

#include <string>
#include <string_view>

namespace platform::net {

/// The MD5 digest of the bytes as 32 lower-case hexadecimal digits: the form request signatures,
/// Digest authentication and cache keys use.
std::string md5Hex(std::string_view bytes);

}  // namespace platform::net
