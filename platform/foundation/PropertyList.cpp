/*
 * Converts between Value trees and property-list bytes, in XML or binary form. On reading,
 * fromData sends any input without the binary magic to the XML reader. Binary input is size- and
 * structure-checked first, then parsed by libplist, and toValue walks the resulting node tree into
 * a Value. On writing, toNode builds a libplist tree from a Value, toData has libplist render it
 * as XML or binary, and writeFile hands those bytes to an atomic write. Both directions refuse
 * text that could not survive a round trip unchanged.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BinaryPropertyListCheck.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Unicode.h"
#include "platform/foundation/XmlPropertyListReader.h"

namespace platform {

namespace {

/// Far beyond any real file, and shallow enough for libplist's recursive binary parser (and the
/// conversion below) on any thread.
constexpr std::size_t kMaximumNesting = 256;

// Lets a unique_ptr own a libplist tree, so every early return below frees it with plist_free.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

/// Text the binary writer keeps as it is: saving a string that is not UTF-8, or one holding a NUL,
/// would change it.
bool checkText(std::string_view text, std::string* error) {
    // The UTF-8 test runs first, so text that is both invalid and holds a NUL reports the UTF-8
    // reason.
    if (!isValidUtf8(text)) return fail(error, "string that is not valid UTF-8");
    if (text.find('\0') != std::string_view::npos) return fail(error, "string holding a NUL character");
    return true;
}

/// Converts a libplist tree; false (with a reason) for a node kind a value cannot hold.
bool toValue(plist_t node, Value& out, std::string* error) {
    // Recursive, but only reached from fromData after binaryPropertyListSafe has bounded nesting
    // to kMaximumNesting, which bounds this recursion too.
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            out = Value(flag != 0);
            return true;
        }
        case PLIST_UINT: {
            // libplist keeps every integer as 64 bits; negative ones come back two's-complement.
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            // The cast undoes libplist's two's-complement storage: a stored 18446744073709551615
            // comes back as -1.
            out = Value(static_cast<std::int64_t>(number));
            return true;
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            out = Value(number);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // The length is taken from libplist rather than from strlen, so an embedded NUL
            // survives here and checkText refuses it. A null pointer gives an empty string.
            std::string string(text ? text : "", text ? length : 0);
            if (!checkText(string, error)) return false;
            out = Value(std::move(string));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            // A null pointer gives empty data rather than a range from null.
            out = Value(Value::Data(begin, begin + (bytes ? length : 0)));
            return true;
        }
        case PLIST_DATE: {
            int32_t seconds = 0, microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // libplist splits a date into whole seconds toward zero and the size of the fraction,
            // without its sign: a date before 2001 takes the fraction away. (Within the last second
            // of 2000 the sign is lost altogether.)
            const double fraction = std::abs(microseconds) / 1e6;
            // For example, seconds -3 with microseconds 500000 gives -3.5, and seconds 2 with
            // 250000 gives 2.25.
            out = Value(Value::Date{seconds < 0 ? seconds - fraction : seconds + fraction});
            return true;
        }
        case PLIST_ARRAY: {
            Value::Array items;
            const uint32_t count = plist_array_get_size(node);
            items.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                Value item;
                if (!toValue(plist_array_get_item(node, i), item, error)) return false;
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
            return true;
        }
        case PLIST_DICT: {
            Value::Dictionary entries;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            bool ok = true;
            while (ok) {
                char* key = nullptr;
                plist_t child = nullptr;
                // A null child marks the end of the entries. The key is freed on that path as
                // well.
                plist_dict_next_item(node, iterator, &key, &child);
                if (!child) {
                    std::free(key);
                    break;
                }
                Value item;
                // On the first bad key or value the loop stops, but the current key is still freed
                // and the iterator is freed after the loop, so nothing leaks on failure.
                ok = checkText(key ? key : "", error) && toValue(child, item, error);
                if (ok) entries.set(key ? key : "", std::move(item));
                std::free(key);
            }
            std::free(iterator);
            if (!ok) return false;
            out = Value(std::move(entries));
            return true;
        }
        case PLIST_UID: {
            uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            // A UID becomes an ordinary integer, and toNode writes integers as plain integers, so
            // it is not written back as a UID.
            out = Value(static_cast<std::int64_t>(uid));
            return true;
        }
        default:
            return fail(error, "unexpected node in property list");
    }
}

/// Builds a libplist tree; nullptr (with a reason) for what a property list cannot hold.
plist_t toNode(const Value& value, std::string* error) {
    switch (value.type()) {
        case Value::Type::Null:
            fail(error, "a null value has no property-list form");
            return nullptr;
        case Value::Type::Boolean:
            return plist_new_bool(value.asBoolean());
        case Value::Type::Integer:
            // Negative integers go in as their two's-complement bit pattern, the mirror of the
            // read side.
            return plist_new_uint(static_cast<uint64_t>(value.asInteger()));
        case Value::Type::Real:
            return plist_new_real(value.asReal());
        case Value::Type::Decimal: {
            // The format has no decimals: whole numbers that fit stay integers, the rest become reals.
            const Decimal& decimal = value.asDecimal();
            const std::int64_t whole = decimal.int64Value();
            // A decimal of 42 equals fromInteger(42) and stays an integer. A value like 2.5 cannot
            // equal any whole number, so it becomes the real 2.5.
            if (decimal == Decimal::fromInteger(whole)) return plist_new_uint(static_cast<uint64_t>(whole));
            return plist_new_real(decimal.doubleValue());
        }
        case Value::Type::String:
            // Written as it is, text the reader would refuse (or that libplist would cut at a NUL)
            // would cost the whole file at the next read.
            if (!checkText(value.asString(), error)) return nullptr;
            // c_str is only reached after checkText has excluded a NUL, so libplist sees the whole
            // string.
            return plist_new_string(value.asString().c_str());
        case Value::Type::Data: {
            const Value::Data& bytes = value.asData();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case Value::Type::Date: {
            // Flooring keeps the fraction in [0, 1) even for negative dates: -0.25 gives seconds
            // -1 and fraction 0.75, which is 750000 microseconds.
            const double seconds = std::floor(value.asDate().secondsSince2001);
            // Written as a negated test so that a NaN date, which fails both comparisons, is
            // refused too.
            if (!(seconds >= std::numeric_limits<int32_t>::min() &&
                  seconds <= std::numeric_limits<int32_t>::max())) {
                fail(error, "date out of the property-list range");
                return nullptr;
            }
            const double fraction = value.asDate().secondsSince2001 - seconds;
            // The cap keeps a fraction such as 0.9999996 from rounding up to a full 1000000
            // microseconds.
            const auto microseconds = static_cast<int32_t>(std::min(999999.0, std::round(fraction * 1e6)));
            return plist_new_date(static_cast<int32_t>(seconds), microseconds);
        }
        case Value::Type::Array: {
            Node array(plist_new_array());
            for (const Value& item : value.asArray()) {
                plist_t child = toNode(item, error);
                // The inner call has already set the error. The Node frees the array along with
                // the items appended so far.
                if (!child) return nullptr;
                plist_array_append_item(array.get(), child);
            }
            return array.release();
        }
        case Value::Type::Dictionary: {
            Node dictionary(plist_new_dict());
            for (const auto& [key, item] : value.asDictionary()) {
                if (!checkText(key, error)) return nullptr;
                plist_t child = toNode(item, error);
                if (!child) return nullptr;
                // As with strings, the NUL check above lets c_str carry the whole key.
                plist_dict_set_item(dictionary.get(), key.c_str(), child);
            }
            return dictionary.release();
        }
    }
    // Only reached for a type with no case above, and then no error is recorded.
    return nullptr;
}

}  // namespace

std::optional<Value> PropertyList::fromData(std::string_view bytes, std::string* error) {
    if (bytes.empty()) {
        fail(error, "empty property list");
        return std::nullopt;
    }
    // Anything not starting with the binary magic, including bad binary, is handed to the XML
    // reader.
    if (!bytes.starts_with("bplist00")) return readXmlPropertyList(bytes, kMaximumNesting, error);
    // libplist takes the length as 32 bits, so a larger buffer would be silently cut short.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        fail(error, "property list too large");
        return std::nullopt;
    }
    // libplist's binary parser recurses, so nesting depth and shared-object expansion are bounded
    // before it runs.
    if (!binaryPropertyListSafe(bytes, kMaximumNesting, error)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // Owned before the null check, so the tree is freed on every path, including a failed
    // conversion.
    Node owned(root);
    if (!root) {
        fail(error, "malformed property list");
        return std::nullopt;
    }
    Value value;
    if (!toValue(root, value, error)) return std::nullopt;
    return value;
}

std::optional<Value> PropertyList::readFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    // Inserting a stream buffer that yields no characters sets failbit, so an empty file reports
    // "cannot read" here rather than "empty property list".
    if (!file || !(contents << file.rdbuf())) {
        fail(error, format("cannot read %s", path.c_str()));
        return std::nullopt;
    }
    std::string reason;
    // The reason is collected locally so it can be reported prefixed with the path.
    std::optional<Value> value = fromData(contents.str(), &reason);
    if (!value) fail(error, format("%s: %s", path.c_str(), reason.c_str()));
    return value;
}

std::optional<std::string> PropertyList::toData(const Value& value, Format format, std::string* error) {
    // On failure toNode has already written the reason into error.
    Node root(toNode(value, error));
    if (!root) return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml) {
        plist_to_xml(root.get(), &bytes, &length);
    } else {
        plist_to_bin(root.get(), &bytes, &length);
    }
    // A null buffer is the only sign of a serialisation failure that libplist gives here.
    if (!bytes) {
        fail(error, "cannot serialise the property list");
        return std::nullopt;
    }
    std::string data(bytes, length);
    // Each buffer is released with the free function that matches the writer that produced it.
    format == Format::Xml ? plist_to_xml_free(bytes) : plist_to_bin_free(bytes);
    return data;
}

bool PropertyList::writeFile(const Value& value, const std::string& path, Format format, std::string* error) {
    const std::optional<std::string> data = toData(value, format, error);
    // Short-circuits: when serialisation fails nothing is written, so an existing file keeps its
    // contents.
    return data && writeFileAtomically(path, *data, error);
}

}  // namespace platform
