// Any bytes read as a property list either give a value or are refused with a reason; a value read
// must survive the binary writing preferences and archives use, unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.h"

namespace {

using platform::Value;

/// Equality in which a NaN equals a NaN (the value read may hold one, and it survives as one), and
/// dates agree to the microsecond, as far as libplist keeps them; within the last second of 2000
/// libplist loses a date's sign, which is left alone.
bool same(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal() && std::isnan(a.asReal())) return std::isnan(b.asReal());
    if (a.isDate() && b.isDate()) {
        const double first = a.asDate().secondsSince2001, second = b.asDate().secondsSince2001;
        const bool signLost = first > -1 && first < 0;
        return std::abs((signLost ? -first : first) - second) <= 1.5e-6 || std::abs(first - second) <= 1.5e-6;
    }
    if (a.isArray() && b.isArray()) {
        if (a.asArray().size() != b.asArray().size()) return false;
        for (std::size_t i = 0; i < a.asArray().size(); ++i)
            if (!same(a.asArray()[i], b.asArray()[i])) return false;
        return true;
    }
    if (a.isDictionary() && b.isDictionary()) {
        if (a.asDictionary().size() != b.asDictionary().size()) return false;
        for (const auto& [key, item] : a.asDictionary()) {
            const Value* other = b.asDictionary().find(key);
            if (!other || !same(item, *other)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::PropertyList;
    std::string error;
    const auto value = PropertyList::fromData({reinterpret_cast<const char*>(data), size}, &error);
    if (!value) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto binary = PropertyList::toData(*value, PropertyList::Format::Binary);
    if (!binary) return 0;  // a date beyond the binary range has no binary form
    const auto again = PropertyList::fromData(*binary);
    if (!again || !same(*value, *again)) std::abort();
    return 0;
}
