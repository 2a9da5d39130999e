#pragma once

#include <cstddef>

namespace quillet {

/// Standard Base64 with "=" padding, broken into lines of 72 characters, each followed by CR LF (the
/// last line too when it is full). `outputLength` gives the room in `output` and receives what was
/// written; no terminating zero is added. With too little room nothing is written and false comes back.
[[nodiscard]] bool Base64EncodeData(const unsigned char* data, std::size_t length, char* output,
                                    std::size_t* outputLength);

}  // namespace quillet
