#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

/// The bytes as a file in memory, reachable by path while this lives, for readers that only take paths.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    int descriptor_;
    std::string path_;
};

}  // namespace fuzzing
