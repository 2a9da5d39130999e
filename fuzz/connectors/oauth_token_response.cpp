// A token exchange's answer as a provider may send it: split into fields and percent-decoded; every
// decoded name and value survives encoding and decoding again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Quillet/connectors/OAuth/OATokenResponse.h"
#include "Quillet/core/store/URLString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, value] : quillet::parseTokenResponse(text))
        for (const std::string& field : {name, value})
            if (quillet::percentDecodedComponent(quillet::percentEscapedComponent(field)) != field)
                std::abort();
    return 0;
}
