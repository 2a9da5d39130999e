// The comment helpers of the byte scanner.
#include "libs/ScoreJSON/CDataScanner.h"
#include "platform/foundation/Exception.h"

namespace scorejson {

std::size_t CDataScanner::lineBreakAt(std::size_t location) const {
    // Bytes are tested as bytes: 0x85 alone is part of some other character, not a line break.
    static constexpr std::string_view kBreaks[] = {"\n",       "\f",           "\r",
                                                   "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    const std::string_view rest = std::string_view(data_).substr(location);
    // Longer forms are compared whole, so a lone 0xC2 or 0xE2 byte is not taken for a line break.
    for (const std::string_view lineBreak : kBreaks)
        if (rest.starts_with(lineBreak)) return lineBreak.size();
    return 0;
}

bool CDataScanner::scanCPlusPlusStyleComment(std::string* out) {
    if (!scanString("//", nullptr)) return false;
    std::size_t end = current_;
    while (end < data_.size() && lineBreakAt(end) == 0) ++end;
    if (out) *out = data_.substr(current_, end - current_);
    current_ = end;
    while (const std::size_t lineBreak = lineBreakAt(current_)) current_ += lineBreak;
    return true;
}

bool CDataScanner::scanCStyleComment(std::string* out) {
    if (!scanString("/*", nullptr)) return false;
    std::string text;
    if (!scanUpToString("*/", &text))
        platform::raise("NSGenericException", "Started to scan a C style comment but it wasn't terminated.");
    if (text.find("/*") != std::string::npos)
        platform::raise("NSGenericException", "C style comments should not be nested.");
    scanString("*/", nullptr);
    if (out) *out = std::move(text);
    return true;
}

}  // namespace scorejson
