#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct z_stream_s;

namespace platform::bytes {

/// The frame around a deflate stream.
enum class Wrapper {
    Zlib,
    Gzip,
    /// Either, told apart by the header (inflating only).
    ZlibOrGzip,
};

/// Takes each block a stream produces; false stops the stream (a full disk, say).
using Sink = std::function<bool(std::string_view block)>;

/// Inflates a stream as it arrives, chunk by chunk, to at most `limit` bytes in all.
class Inflater {
public:
    enum class Status {
        /// All input taken; the stream goes on.
        More,
        /// The stream reached its end (`unusedInput` tells whether bytes followed it).
        Ended,
        /// Not a stream of that wrapper, a damaged one, one asking for a preset dictionary, or input
        /// fed after the end.
        Corrupt,
        /// The stream inflates to more than the limit.
        TooLarge,
        /// The sink refused a block.
        Refused,
    };

    /// Throws std::bad_alloc when there is no memory for the stream.
    Inflater(Wrapper wrapper, std::size_t limit);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    /// Inflates `input`, handing what it makes to `sink`. Once a call answers anything but More, the
    /// stream is over and further input is Corrupt (or the same failure again).
    Status feed(std::string_view input, const Sink& sink);
    /// How many bytes of the last input followed the end of the stream.
    std::size_t unusedInput() const { return unusedInput_; }

private:
    std::unique_ptr<z_stream_s> stream_;
    std::size_t limit_;
    std::optional<Status> over_;
    std::size_t unusedInput_ = 0;
};

/// What a one-shot inflate makes of bytes after the end of the stream.
enum class AfterEnd { Ignored, Refused };

/// The whole of `data` inflated (empty data stays empty); nullopt when it is not one whole stream of
/// that wrapper or inflates to more than `limit` bytes.
[[nodiscard]] std::optional<std::string> inflate(std::string_view data, Wrapper wrapper, std::size_t limit,
                                                 AfterEnd afterEnd = AfterEnd::Ignored);

/// Deflates a stream as it arrives, at zlib's default level.
class Deflater {
public:
    /// Throws std::bad_alloc when zlib has no memory.
    explicit Deflater(Wrapper wrapper);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// Deflates `input` (the last of it when `finish`), handing each block to `sink`; false when the
    /// sink refuses one.
    [[nodiscard]] bool feed(std::string_view input, bool finish, const Sink& sink);

private:
    std::unique_ptr<z_stream_s> stream_;
};

/// The data deflated in that wrapper (empty data stays empty). Throws std::bad_alloc when zlib has no
/// memory.
std::string deflate(std::string_view data, Wrapper wrapper);

/// The whole file at `path`, inflated when it is gzip (members one after another inflate as one); a
/// file that is not gzip comes back as it is. Nullopt, with the reason in `error`, when the file cannot
/// be opened, is damaged or cut short, or comes to more than `limit` bytes.
[[nodiscard]] std::optional<std::string> readGzipFile(const std::string& path, std::size_t limit,
                                                      std::string* error = nullptr);

}  // namespace platform::bytes
