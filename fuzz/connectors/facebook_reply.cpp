// A reply of the social network's Graph or REST interface as the service may send it: read by its
// conventions, the result is an array or a dictionary, and a refusal is in the client's domain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Quillet/connectors/Facebook/CFBRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<quillet::CFBError> error;
    const std::optional<platform::Value> result = quillet::CFBRequest::parseJsonResponse(text, &error);
    if (result && !result->isArray() && !result->isDictionary()) std::abort();
    if (error && error->error.domain() != quillet::CFBRequest::kErrorDomain) std::abort();
    if (quillet::CFBRequest::parseJsonResponse(text, nullptr) && error) std::abort();
    return 0;
}
