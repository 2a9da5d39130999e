// JSON text as a score server may answer it, in any of the encodings the reader detects. Whatever
// it reads holds only well-formed UTF-8 text, and a failed read leaves the scanner where it began.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libs/ScoreJSON/CJSONDeserializer.h"
#include "libs/ScoreJSON/CJSONScanner.h"
#include "platform/foundation/Unicode.h"

namespace {

void checkText(const std::string& text) {
    if (!platform::isValidUtf8(text)) std::abort();
}

void checkValue(const platform::Value& value) {
    if (value.isString()) checkText(value.asString());
    if (value.isArray())
        for (const platform::Value& element : value.asArray()) checkValue(element);
    if (value.isDictionary())
        for (const auto& [key, element] : value.asDictionary()) {
            checkText(key);
            checkValue(element);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<platform::Error> error;
    if (const auto value = scorejson::CJSONDeserializer().deserialize(bytes, &error)) checkValue(*value);
    if (const auto dictionary = scorejson::CJSONDeserializer().deserializeAsDictionary(bytes, &error))
        checkValue(*dictionary);
    else if (!error)
        std::abort();

    scorejson::CJSONScanner scanner(bytes);
    scanner.skipWhitespace();
    const std::size_t start = scanner.scanLocation();
    platform::Value value;
    if (!scanner.scanJSONObject(&value, nullptr) && scanner.scanLocation() != start) std::abort();
    return 0;
}
