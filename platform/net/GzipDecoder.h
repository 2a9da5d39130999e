#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/bytes/Compression.h"

namespace platform::net {

/// Inflates a gzip body as it arrives, chunk by chunk, to at most `maximumOutput` bytes in all.
class GzipDecoder {
public:
    explicit GzipDecoder(std::size_t maximumOutput) : inflater_(bytes::Wrapper::Gzip, maximumOutput) {}

    /// Appends what `input` inflates to onto `output`. False when the bytes are not gzip, when
    /// bytes follow the end of the stream, or when they inflate to more than the maximum.
    bool feed(std::string_view input, std::string& output);
    /// Whether the stream reached its end (a body cut short did not).
    bool finished() const { return status_ == bytes::Inflater::Status::Ended; }
    /// Whether feeding failed because the stream inflates to more than the maximum.
    bool exceeded() const { return status_ == bytes::Inflater::Status::TooLarge; }

private:
    bytes::Inflater inflater_;
    bytes::Inflater::Status status_ = bytes::Inflater::Status::More;
    bool broken_ = false;
};

}  // namespace platform::net
