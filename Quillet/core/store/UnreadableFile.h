#pragma once

#include <string>

namespace quillet {

/// Moves a state file that cannot be read to "<path>.unreadable", so the next write does not
/// destroy what it held, and logs what happened: "<what> <path> cannot be read (<reason>)".
void keepUnreadableFileAside(const std::string& path, const char* what, const std::string& reason);

}  // namespace quillet
