#include "platform/bytes/Compression.h"

#include <algorithm>
#include <climits>
#include <new>

namespace platform::bytes {

namespace {

constexpr std::size_t kBlock = 16384;

/// zlib's window bits for the largest window in that wrapper.
int windowBits(Wrapper wrapper) {
    switch (wrapper) {
        case Wrapper::Zlib:
            return MAX_WBITS;
        case Wrapper::Gzip:
            return MAX_WBITS + 16;
        case Wrapper::ZlibOrGzip:
            break;
    }
    return MAX_WBITS + 32;
}

Bytef* bytesOf(std::string_view input) { return reinterpret_cast<Bytef*>(const_cast<char*>(input.data())); }

}  // namespace

Inflater::Inflater(Wrapper wrapper, std::size_t limit) : limit_(limit) {
    if (inflateInit2(&stream_, windowBits(wrapper)) != Z_OK) over_ = Status::Corrupt;
}

Inflater::~Inflater() { inflateEnd(&stream_); }

Inflater::Status Inflater::feed(std::string_view input, const Sink& sink) {
    if (over_) return *over_ == Status::Ended && !input.empty() ? Status::Corrupt : *over_;
    unusedInput_ = 0;
    char block[kBlock];
    // Larger inputs go through in pieces zlib's counters can hold.
    while (!input.empty()) {
        const std::size_t piece = std::min<std::size_t>(input.size(), UINT_MAX);
        stream_.next_in = bytesOf(input);
        stream_.avail_in = static_cast<uInt>(piece);
        int result = Z_OK;
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(block);
            stream_.avail_out = sizeof block;
            result = inflate(&stream_, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return *(over_ = Status::Corrupt);
            if (stream_.total_out > limit_) return *(over_ = Status::TooLarge);
            const std::size_t made = sizeof block - stream_.avail_out;
            if (made != 0 && !sink(std::string_view(block, made))) return *(over_ = Status::Refused);
        } while (result != Z_STREAM_END && stream_.avail_out == 0);
        input.remove_prefix(piece - stream_.avail_in);
        if (result == Z_STREAM_END) {
            unusedInput_ = input.size();
            return *(over_ = Status::Ended);
        }
    }
    return Status::More;
}

std::optional<std::string> inflate(std::string_view data, Wrapper wrapper, std::size_t limit,
                                   AfterEnd afterEnd) {
    if (data.empty()) return std::string();
    std::string out;
    Inflater inflater(wrapper, limit);
    const Inflater::Status status = inflater.feed(data, [&](std::string_view block) {
        out += block;
        return true;
    });
    if (status != Inflater::Status::Ended) return std::nullopt;
    if (afterEnd == AfterEnd::Refused && inflater.unusedInput() != 0) return std::nullopt;
    return out;
}

Deflater::Deflater(Wrapper wrapper) {
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(wrapper), 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

Deflater::~Deflater() { deflateEnd(&stream_); }

bool Deflater::feed(std::string_view input, bool finish, const Sink& sink) {
    char block[kBlock];
    do {
        const std::size_t piece = std::min<std::size_t>(input.size(), UINT_MAX);
        stream_.next_in = bytesOf(input);
        stream_.avail_in = static_cast<uInt>(piece);
        const bool last = finish && piece == input.size();
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(block);
            stream_.avail_out = sizeof block;
            deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t made = sizeof block - stream_.avail_out;
            if (made != 0 && !sink(std::string_view(block, made))) return false;
        } while (stream_.avail_out == 0);
        input.remove_prefix(piece);
    } while (!input.empty());
    return true;
}

std::string deflate(std::string_view data, Wrapper wrapper) {
    if (data.empty()) return std::string();
    std::string out;
    Deflater(wrapper).feed(data, true, [&](std::string_view block) {
        out += block;
        return true;
    });
    return out;
}

}  // namespace platform::bytes
