/*
 * Copies the bytes into an anonymous memfd whose /proc/self/fd path stays usable until the
 * destructor closes the descriptor.
 */
#include "fuzz/nimbrel2d/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzzing {

MemoryFile::MemoryFile(const std::uint8_t* data, std::size_t size)
    : descriptor_(memfd_create("fuzz-input", 0)), path_("/proc/self/fd/" + std::to_string(descriptor_)) {
    if (descriptor_ < 0) std::abort();
    // write may store fewer bytes than asked, so the loop resumes after what was written; zero or
    // an error aborts.
    for (std::size_t written = 0; written < size;) {
        const ssize_t step = write(descriptor_, data + written, size - written);
        if (step <= 0) std::abort();
        written += std::size_t(step);
    }
}

MemoryFile::~MemoryFile() { close(descriptor_); }

}  // namespace fuzzing
