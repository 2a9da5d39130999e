// A position from the location service, any two numbers (the bytes of two doubles, or a text of two
// numbers), through the form writer: the form is always written, and what it sends is a place on
// the earth or "unavailable" for both.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/json/QLJsonParser.h"
#include "Quillet/core/session/CCPrivateSession.h"

namespace {

void checkLocationForm(bool condition) {
    if (!condition) std::abort();
}

platform::location::Location locationFrom(const std::uint8_t* data, std::size_t size) {
    platform::location::Location location;
    if (size >= 2 * sizeof(double)) {
        std::memcpy(&location.latitude, data, sizeof(double));
        std::memcpy(&location.longitude, data + sizeof(double), sizeof(double));
        return location;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    char* end = nullptr;
    location.latitude = std::strtod(text.c_str(), &end);
    location.longitude = std::strtod(end, nullptr);
    return location;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::location::Location location = locationFrom(data, size);
    platform::Value::Dictionary form{{"name", platform::Value("ann")}};
    quillet::CCPrivateSession::addLocationFields(form, location);
    const std::optional<std::string> written = quillet::JSONRepresentation(platform::Value(form));
    checkLocationForm(written.has_value());
    quillet::QLJsonParser parser;
    const std::optional<platform::Value> read = parser.objectWithString(*written);
    checkLocationForm(read && read->isDictionary());
    const platform::Value& latitude = (*read)["quillet-latitude"];
    const platform::Value& longitude = (*read)["quillet-longitude"];
    if (latitude.isString()) {
        checkLocationForm(latitude.stringValue() == "unavailable" &&
                          longitude.stringValue() == "unavailable");
        checkLocationForm(!location.isOnTheEarth());
        return 0;
    }
    checkLocationForm(location.isOnTheEarth());
    checkLocationForm(std::fabs(latitude.doubleValue()) <= 90 && std::fabs(longitude.doubleValue()) <= 180);
    return 0;
}
