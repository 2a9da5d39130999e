#pragma once

// Whole-file reads and zlib inflation for resources. Every buffer handed back through `out` is
// allocated with malloc and belongs to the caller, who frees it with free(); on failure *out is
// nullptr and there is nothing to free.

namespace nimbrel2d {

/// No loaded or inflated result may exceed this many bytes: a result of exactly this many is taken by
/// every function here, larger ones are refused rather than exhausting memory or overflowing the int
/// lengths returned. The biggest texture the device takes (2048 x 2048 at 32 bits with its mipmaps) is
/// about 22 MiB.
inline constexpr int ccMaxInflatedLength = 64 * 1024 * 1024;

/// Reads the whole file into *out; returns its length, or -1.
int ccLoadFileIntoMemory(const char* filename, unsigned char** out);

/// Inflates a zlib or gzip stream (the header tells which) into *out; returns the inflated length, or 0
/// with *out nullptr when the data is not one whole valid stream (bytes after its end, a second gzip
/// member included, are refused) and when the stream holds no bytes at all.
[[nodiscard]] int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);

/// Inflates a gzip file into *out; returns the inflated length, or -1. A file that is not gzip is read
/// as it is.
int ccInflateGZipFile(const char* path, unsigned char** out);

/// Inflates a CCZ container ("CCZ!", big-endian 16-byte header, zlib body) into *out; returns the
/// inflated length, or -1.
int ccInflateCCZFile(const char* path, unsigned char** out);

}  // namespace nimbrel2d
