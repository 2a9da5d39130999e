// Media-type tables as the system may hold them. The extensions of the first line, when it names a
// type, come back from a lookup in upper case with that type (or one listed earlier for them).
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/net/MediaTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto table = platform::net::MediaTypes::parse(text);
    const std::string firstLine(text.substr(0, text.find('\n')));
    std::istringstream words(firstLine.substr(0, firstLine.find('#')));
    std::string type;
    if (!(words >> type) || type.find('/') == std::string::npos) return 0;
    std::string extension;
    while (words >> extension) {
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const auto found = table.typeForExtension(extension);
        if (!found || found->find('/') == std::string::npos) std::abort();
    }
    return 0;
}
