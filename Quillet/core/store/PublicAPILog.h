#pragma once

namespace quillet {

/// Whether the library's public calls log their "--> " line: non-zero while on, which it is from the
/// start until switched off.
signed char AllowPublicAPILog();
void EnablePublicAPILog(bool enabled);

}  // namespace quillet
