#pragma once

#include <string>
#include <utility>

namespace platform {

// How a platform call that can fail for reasons outside the program (a file, the GL, a decoder,
// the sound output) reports it: the failure is in its result (nullptr, false or an empty
// optional), and the reason goes to a trailing `std::string* error = nullptr` when the caller asks
// for it. The call itself logs nothing: its caller decides whether the failure is worth a line.

/// Stores `reason` where the caller asked for it and returns the failed result (false, nullptr or
/// an empty optional).
template <class Result = bool>
Result fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return Result{};
}

}  // namespace platform
