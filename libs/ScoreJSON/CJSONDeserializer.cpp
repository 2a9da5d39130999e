/*
 * Both entry points turn empty data into an error of their own domain before building a
 * CJSONScanner. The scanner decodes the bytes and reads one value from the start. The value is
 * returned only on success, and bytes after it are never checked.
 */
#include "libs/ScoreJSON/CJSONDeserializer.h"

#include "libs/ScoreJSON/CJSONScanner.h"

namespace scorejson {

namespace {

bool isEmpty(const std::string& data, std::optional<platform::Error>* error) {
    if (!data.empty()) return false;
    // The message is empty; only the domain and code -1 tell the cause.
    if (error) error->emplace(kJSONDeserializerErrorDomain, -1, "");
    return true;
}

}  // namespace

std::optional<platform::ValueDictionary> CJSONDeserializer::deserializeAsDictionary(
    std::string data, std::optional<platform::Error>* error) const {
    if (isEmpty(data, error)) return std::nullopt;
    CJSONScanner scanner(std::move(data));
    platform::Value value;
    if (!scanner.scanJSONDictionary(&value, error)) return std::nullopt;
    // This is reached only after scanJSONDictionary has stored a dictionary in value.
    return std::move(value.asDictionary());
}

std::optional<platform::Value> CJSONDeserializer::deserialize(std::string data,
                                                              std::optional<platform::Error>* error) const {
    if (isEmpty(data, error)) return std::nullopt;
    CJSONScanner scanner(std::move(data));
    platform::Value value;
    if (!scanner.scanJSONObject(&value, error)) return std::nullopt;
    return value;
}

std::optional<platform::ValueDictionary> dictionaryWithJSONData(std::string data,
                                                                std::optional<platform::Error>* error) {
    return CJSONDeserializer().deserializeAsDictionary(std::move(data), error);
}

}  // namespace scorejson
