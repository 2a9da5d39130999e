/*
 * Writes a downloaded body into a file descriptor opened by the constructor. Each piece is pushed
 * out until all of it is written, and the first failure is kept in `failed_`, so that `close` can
 * report it after the fact.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillet {

HXDownloadFileWriter::HXDownloadFileWriter(const std::string& path, bool append)
    : descriptor_(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644)),
      failed_(descriptor_ < 0) {}

// A caller that cares closes it first and hears how that went.
HXDownloadFileWriter::~HXDownloadFileWriter() { (void)close(); }

void HXDownloadFileWriter::write(std::string_view bytes) {
    while (!failed_ && !bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        // EINTR means nothing was written, so the same bytes are tried again; any other error, or
        // a zero-byte write, stops all later writes.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failed_ = true;
            break;
        }
        // A short write leaves the rest of the piece for the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool HXDownloadFileWriter::close() {
    if (descriptor_ >= 0 && ::close(descriptor_) != 0) failed_ = true;
    descriptor_ = -1;
    return !failed_;
}

}  // namespace quillet
