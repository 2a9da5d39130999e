#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace platform::net {

/// Inflates a gzip body as it arrives, chunk by chunk.
class GzipDecoder {
public:
    GzipDecoder();
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    /// Appends what `input` inflates to onto `output`. False when the bytes are not gzip, or when
    /// bytes follow the end of the stream.
    bool feed(std::string_view input, std::string& output);
    /// Whether the stream reached its end (a body cut short did not).
    bool finished() const { return ended_; }

private:
    z_stream stream_{};
    bool initialised_ = false;
    bool ended_ = false;
    bool broken_ = false;
};

}  // namespace platform::net
