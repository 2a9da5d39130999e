#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::net {

/// Inflates a gzip body as it arrives, chunk by chunk, to at most `maximumOutput` bytes in all.
class GzipDecoder {
public:
    explicit GzipDecoder(std::size_t maximumOutput);
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    /// Appends what `input` inflates to onto `output`. False when the bytes are not gzip, when
    /// bytes follow the end of the stream, or when they inflate to more than the maximum.
    bool feed(std::string_view input, std::string& output);
    /// Whether the stream reached its end (a body cut short did not).
    bool finished() const { return ended_; }
    /// Whether feeding failed because the stream inflates to more than the maximum.
    bool exceeded() const { return exceeded_; }

private:
    z_stream stream_{};
    bool initialised_ = false;
    bool ended_ = false;
    bool broken_ = false;
    bool exceeded_ = false;
    std::size_t maximumOutput_;
};

}  // namespace platform::net
