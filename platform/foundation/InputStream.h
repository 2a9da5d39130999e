#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

/// Bytes read in order from their start, as a request body is sent.
/// Threads: one reader at a time.
class InputStream {
public:
    virtual ~InputStream() = default;

    /// A stream over bytes in memory.
    static std::shared_ptr<InputStream> inputStreamWithData(std::string data);
    /// A stream over a file's bytes, read as they are asked for; nullptr when it cannot be opened.
    [[nodiscard]] static std::shared_ptr<InputStream> inputStreamWithFileAtPath(const std::string& path);

    /// Reads at most `maxLength` bytes into `buffer`: the count read, 0 at the end, -1 on an error.
    virtual long read(char* buffer, std::size_t maxLength) = 0;
};

}  // namespace platform
