#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Byte encodings the engine's readers take apart, made by tests (and benchmarks) without the GL.

namespace nimbrel2d::testing_support {

using Bytes = std::vector<unsigned char>;

/// `content`, repeated `times` times, deflated into a zlib (window bits 15) or gzip (15 + 16) stream.
Bytes deflateStream(const Bytes& content, int windowBits, std::size_t times = 1);

/// Standard Base64 with "=" padding, as the particle lists embed their images.
std::string base64Encode(const Bytes& bytes);

}  // namespace nimbrel2d::testing_support
