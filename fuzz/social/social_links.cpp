// Links from outside (a push's page, the link the application was opened with) read as query
// parameters; whatever they yield must write as form text and read back as the same parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Quillet/core/session/CCUrlParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string link(reinterpret_cast<const char*>(data), size);
    const std::optional<platform::Value::Dictionary> parameters = quillet::paramDictionaryFromUrlString(link);
    if (!parameters || parameters->empty()) return 0;
    const std::string form = quillet::urlEncodedDictionary(*parameters);
    const std::optional<platform::Value::Dictionary> again =
        quillet::paramDictionaryFromUrlString("page?" + form);
    if (!again || !(*again == *parameters)) std::abort();
    return 0;
}
