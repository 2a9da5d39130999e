#include "platform/net/GzipDecoder.h"

namespace platform::net {

GzipDecoder::GzipDecoder(std::size_t maximumOutput) : maximumOutput_(maximumOutput) {
    // 16 + 15: a gzip wrapper around the largest window.
    initialised_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
    broken_ = !initialised_;
}

GzipDecoder::~GzipDecoder() {
    if (initialised_) inflateEnd(&stream_);
}

bool GzipDecoder::feed(std::string_view input, std::string& output) {
    if (broken_) return false;
    if (input.empty()) return true;
    if (ended_) return broken_ = true, false;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream_.avail_in = static_cast<uInt>(input.size());
    char buffer[16384];
    while (stream_.avail_in > 0 && !ended_) {
        stream_.next_out = reinterpret_cast<Bytef*>(buffer);
        stream_.avail_out = sizeof buffer;
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            broken_ = true;
            return false;
        }
        const std::size_t inflated = sizeof buffer - stream_.avail_out;
        if (stream_.total_out > maximumOutput_) {
            exceeded_ = broken_ = true;
            return false;
        }
        output.append(buffer, inflated);
        if (result == Z_STREAM_END) ended_ = true;
        if (result == Z_BUF_ERROR && stream_.avail_out != 0) break;
    }
    if (ended_ && stream_.avail_in > 0) {
        broken_ = true;
        return false;
    }
    return true;
}

}  // namespace platform::net
