/*
 * Wraps zlib for streaming inflate and deflate, with one-shot helpers and a gzip file reader.
 * Inflater pushes input through a fixed stack block into the caller's sink. It stops at the
 * stream's end, the size limit, corrupt data or a refusing sink, and it keeps that outcome for
 * later feeds. Deflater works the same way in the other direction. readGzipFile grows its buffer
 * with doubling reads up to one byte past the limit.
 */
#include "platform/bytes/Compression.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "platform/foundation/Failure.h"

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
    // Adding 32 lets zlib detect either header from the data itself.
    return MAX_WBITS + 32;
}

Bytef* bytesOf(std::string_view input) { return reinterpret_cast<Bytef*>(const_cast<char*>(input.data())); }

}  // namespace

Inflater::Inflater(Wrapper wrapper, std::size_t limit)
    : stream_(std::make_unique<z_stream_s>()), limit_(limit) {
    // A failed init marks the inflater corrupt, so every feed reports Corrupt and inflate never
    // runs.
    if (inflateInit2(stream_.get(), windowBits(wrapper)) != Z_OK) over_ = Status::Corrupt;
}

Inflater::~Inflater() { inflateEnd(stream_.get()); }

Inflater::Status Inflater::feed(std::string_view input, const Sink& sink) {
    // Once Ended, an empty feed repeats Ended, but any further data is reported as Corrupt without
    // changing the stored outcome.
    if (over_) return *over_ == Status::Ended && !input.empty() ? Status::Corrupt : *over_;
    unusedInput_ = 0;
    char block[kBlock];
    // Larger inputs go through in pieces zlib's counters can hold.
    while (!input.empty()) {
        const std::size_t piece = std::min<std::size_t>(input.size(), UINT_MAX);
        stream_->next_in = bytesOf(input);
        stream_->avail_in = static_cast<uInt>(piece);
        int result = Z_OK;
        do {
            stream_->next_out = reinterpret_cast<Bytef*>(block);
            stream_->avail_out = sizeof block;
            result = inflate(stream_.get(), Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible with the space given, so it is not
            // treated as damage.
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return *(over_ = Status::Corrupt);
            // The total is checked before the block reaches the sink, so the block that crosses
            // the limit is never delivered.
            if (stream_->total_out > limit_) return *(over_ = Status::TooLarge);
            const std::size_t made = sizeof block - stream_->avail_out;
            if (made != 0 && !sink(std::string_view(block, made))) return *(over_ = Status::Refused);
        } while (result != Z_STREAM_END && stream_->avail_out == 0);
        // Only the bytes zlib actually consumed are dropped; when the stream ends, what remains is
        // the unused tail.
        input.remove_prefix(piece - stream_->avail_in);
        if (result == Z_STREAM_END) {
            unusedInput_ = input.size();
            return *(over_ = Status::Ended);
        }
    }
    return Status::More;
}

std::optional<std::string> inflate(std::string_view data, Wrapper wrapper, std::size_t limit,
                                   AfterEnd afterEnd) {
    // Empty data counts as empty output; fed to the inflater it would return More and fail.
    if (data.empty()) return std::string();
    std::string out;
    Inflater inflater(wrapper, limit);
    const Inflater::Status status = inflater.feed(data, [&](std::string_view block) {
        out += block;
        return true;
    });
    if (status != Inflater::Status::Ended) return std::nullopt;
    // Refused turns any bytes left after the stream's end into failure.
    if (afterEnd == AfterEnd::Refused && inflater.unusedInput() != 0) return std::nullopt;
    return out;
}

Deflater::Deflater(Wrapper wrapper) : stream_(std::make_unique<z_stream_s>()) {
    if (deflateInit2(stream_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(wrapper), 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

Deflater::~Deflater() { deflateEnd(stream_.get()); }

bool Deflater::feed(std::string_view input, bool finish, const Sink& sink) {
    char block[kBlock];
    do {
        const std::size_t piece = std::min<std::size_t>(input.size(), UINT_MAX);
        stream_->next_in = bytesOf(input);
        stream_->avail_in = static_cast<uInt>(piece);
        // Z_FINISH goes only with the last piece of a finishing call, so earlier pieces of a huge
        // input do not end the stream.
        const bool last = finish && piece == input.size();
        do {
            stream_->next_out = reinterpret_cast<Bytef*>(block);
            stream_->avail_out = sizeof block;
            deflate(stream_.get(), last ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t made = sizeof block - stream_->avail_out;
            if (made != 0 && !sink(std::string_view(block, made))) return false;
        } while (stream_->avail_out == 0);
        input.remove_prefix(piece);
    } while (!input.empty());
    return true;
}

std::string deflate(std::string_view data, Wrapper wrapper) {
    // Empty data gives empty output rather than a stream holding only its wrapper.
    if (data.empty()) return std::string();
    std::string out;
    (void)Deflater(wrapper).feed(data, true, [&](std::string_view block) {  // this sink takes every block
        out += block;
        return true;
    });
    return out;
}

std::optional<std::string> readGzipFile(const std::string& path, std::size_t limit, std::string* error) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return fail<std::optional<std::string>>(error, "cannot open " + path);
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> closing(file, gzclose);
    // One byte past the limit is what shows the data is longer than the limit allows.
    const std::size_t largest = limit == SIZE_MAX ? limit : limit + 1;
    // The first read makes room for the usual ratio of the file's size, so a small file does not pay
    // for a large start; later reads double.
    constexpr std::size_t kFirstReadMost = 512 * 1024;
    // Doubling stops at 1 GiB, so each request fits gzread's unsigned count.
    constexpr std::size_t kReadMost = std::size_t{1} << 30;
    struct stat info {};
    const std::size_t fileSize =
        ::stat(path.c_str(), &info) == 0 ? std::size_t(info.st_size) : kFirstReadMost;
    std::size_t readSize =
        std::clamp(std::min(fileSize, kFirstReadMost) * 4, std::size_t{4096}, kFirstReadMost);
    std::string data;
    while (true) {
        const std::size_t offset = data.size();
        // Reads never go past largest, so reaching it exactly is what marks an overlong file.
        readSize = std::min(readSize, largest - offset);
        data.resize(offset + readSize);
        const int got = gzread(file, data.data() + offset, unsigned(readSize));
        if (got < 0) return fail<std::optional<std::string>>(error, "damaged gzip data in " + path);
        data.resize(offset + std::size_t(got));
        if (std::size_t(got) < readSize) {
            // A short read is the end of the data, or a file cut short: only the end is success.
            int status = Z_OK;
            // The status from gzerror tells a clean end from a truncated stream; anything other
            // than Z_OK is reported as cut short.
            gzerror(file, &status);
            if (status != Z_OK)
                return fail<std::optional<std::string>>(error, "gzip data cut short in " + path);
            return data;
        }
        if (data.size() == largest)
            return fail<std::optional<std::string>>(
                error, path + " comes to more than " + std::to_string(limit) + " bytes");
        readSize = std::min(readSize * 2, kReadMost);
    }
}

}  // namespace platform::bytes
