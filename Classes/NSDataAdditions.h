#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorals {

/// File reading that inflates gzip files, gzip inflate and deflate of a memory block, and Base64.
/// "Nothing" is the failure result where a block could not be made.
class NSDataAdditions {
public:
    using Data = std::vector<std::uint8_t>;

    /// A file whose extension is exactly "gz" inflated, any other file as it is; nothing when the
    /// file cannot be read or does not inflate.
    static std::optional<Data> dataWithUncompressedContentsOfFile(const std::string& path);
    /// The most a block may inflate to: far above any level file, far below what a crafted stream
    /// could make of a few kilobytes.
    static constexpr std::size_t kMaxInflatedSize = std::size_t{64} << 20;

    /// A zlib or gzip stream inflated (an empty block stays empty); nothing on any failure, and
    /// nothing when it would inflate to more than `limit` bytes.
    static std::optional<Data> gzipInflate(const Data& data, std::size_t limit = kMaxInflatedSize);
    /// The block compressed with a gzip wrapper (an empty block stays empty).
    static std::optional<Data> gzipDeflate(const Data& data);

    /// Base64 text; a nonzero line length puts "\n" after each line of that length rounded up to
    /// a multiple of 4 (the last line included).
    static std::string base64EncodingWithLineLength(const Data& data, unsigned lineLength);
    static std::string base64Encoding(const Data& data) { return base64EncodingWithLineLength(data, 0); }
    /// Characters outside the alphabet are skipped; the first "=" ends the input.
    static Data dataWithBase64EncodedString(std::string_view text);
};

}  // namespace vantorals
