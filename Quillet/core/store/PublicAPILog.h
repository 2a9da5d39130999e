#pragma once

namespace quillet {

/// Whether the library's public calls log their "--> " line: non-zero while on, which it is from the
/// start until switched off.
signed char AllowPublicAPILog();
void EnablePublicAPILog(bool enabled);
/// Logs "--> " and the formatted call while the log is on.
__attribute__((format(printf, 1, 2))) void logPublicCall(const char* fmt, ...);

}  // namespace quillet
