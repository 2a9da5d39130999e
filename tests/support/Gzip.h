#pragma once

#include <string>

namespace testsupport {

/// The data in the gzip format, as a server sends a compressed body.
std::string gzipped(const std::string& data);

}  // namespace testsupport
