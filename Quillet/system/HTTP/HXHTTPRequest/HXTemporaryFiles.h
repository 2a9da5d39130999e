#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "platform/foundation/Error.h"

namespace quillet {

/// The application's own temporary folder, private to the user (a folder in the shared /tmp would
/// let other users read or plant files), made when first asked for.
std::string privateTemporaryFolder();

/// A path in the private temporary folder that no file has yet, named by a globally unique string.
std::string uniqueTemporaryPath();

/// A request's file management error (code 8) with the file system's failure beneath it.
platform::Error fileManagementError(const std::string& text, const std::error_code& cause);

/// Moves a file into place, replacing a file (never a folder) already there, across file systems
/// too; the failure, when there is one.
std::optional<platform::Error> moveFileIntoPlace(const std::string& from, const std::string& to);

}  // namespace quillet
