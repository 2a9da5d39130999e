#include "Quillet/connectors/OAuth/Base64EncodeData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"

namespace quillet {
namespace {

constexpr std::size_t kLineLength = 72;  // 18 groups of four characters

}  // namespace

bool Base64EncodeData(const unsigned char* data, std::size_t length, char* output,
                      std::size_t* outputLength) {
    const std::size_t groups = (length + 2) / 3;
    const std::size_t lines = groups / (kLineLength / 4);
    if (*outputLength < groups * 4 + lines * 2) return false;
    const std::string encoded = base64forData(std::string_view(reinterpret_cast<const char*>(data), length));
    std::size_t written = 0;
    for (std::size_t start = 0; start < encoded.size(); start += kLineLength) {
        const std::size_t count = std::min(kLineLength, encoded.size() - start);
        std::memcpy(output + written, encoded.data() + start, count);
        written += count;
        if (count == kLineLength) {
            output[written++] = '\r';
            output[written++] = '\n';
        }
    }
    *outputLength = written;
    return true;
}

}  // namespace quillet
