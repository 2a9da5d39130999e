#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Decimal.h"

namespace platform {

class Value;

/// A dictionary of values under string keys: iterates in insertion order, looks up by key.
/// Setting an existing key replaces its value in place.
class ValueDictionary {
public:
    using Entry = std::pair<std::string, Value>;

    ValueDictionary() = default;
    ValueDictionary(std::initializer_list<Entry> entries);

    /// The value under key, or a null value when there is none.
    const Value& operator[](std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const;

    void set(std::string key, Value value);
    /// Returns whether the key was there.
    bool remove(std::string_view key);
    void clear();

    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    /// Same keys with equal values, in any order.
    bool operator==(const ValueDictionary& other) const;

private:
    /// Lets the index be searched with a string_view, without building a string for each lookup.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

/// The property-list value shared by every reader and writer: null, boolean, integer, real, string
/// (UTF-8), data, date, array, dictionary or exact decimal. Copies are deep.
class Value {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary, Decimal };
    using Array = std::vector<Value>;
    using Dictionary = ValueDictionary;
    using Data = std::vector<std::uint8_t>;
    /// Seconds since 2001-01-01 00:00:00 UTC.
    struct Date {
        double secondsSince2001 = 0;
        bool operator==(const Date&) const = default;
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T value) : storage_(static_cast<std::int64_t>(value)) {}
    Value(double value) : storage_(value) {}
    Value(float value) : storage_(static_cast<double>(value)) {}
    /// A null C string gives a null value.
    Value(const char* value) {
        if (value) storage_ = std::string(value);
    }
    /// Any other pointer would silently become a boolean.
    template <class T>
    requires(!std::same_as<std::remove_cv_t<T>, char>) Value(T*)
    = delete;
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(Data value) : storage_(std::move(value)) {}
    Value(Date value) : storage_(value) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(Dictionary value) : storage_(std::move(value)) {}
    Value(platform::Decimal value) : storage_(std::move(value)) {}

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isDecimal() const { return type() == Type::Decimal; }
    /// Integer, real or decimal.
    bool isNumber() const { return isInteger() || isReal() || isDecimal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    /// Exact accessors: each asserts that the value has that type.
    bool asBoolean() const;
    std::int64_t asInteger() const;
    double asReal() const;
    const std::string& asString() const;
    const Data& asData() const;
    Date asDate() const;
    const Array& asArray() const;
    Array& asArray();
    const Dictionary& asDictionary() const;
    Dictionary& asDictionary();
    const platform::Decimal& asDecimal() const;

    /// Lenient accessors, as the platform's: a number, a boolean or a numeric string ("  -12.5x"
    /// reads -12, -12.5); anything else, null included, gives 0. Out-of-range integers clamp.
    int intValue() const;
    std::int64_t integerValue() const;
    float floatValue() const;
    double doubleValue() const;
    /// A non-zero number, or a string starting (after blanks, a sign and zeros) with Y, y, T, t or 1-9.
    bool boolValue() const;
    /// A string itself, a number as text ("12", "0.5"), a boolean as "1"/"0"; otherwise "".
    std::string stringValue() const;

    /// Dictionary lookup: the value under key, or null (also when this is not a dictionary).
    const Value& operator[](std::string_view key) const;

    /// Same type and contents; a decimal also equals an integer of the same value (1.0 equals 1).
    bool operator==(const Value& other) const;

    static const Value& null();

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary,
                 platform::Decimal>
        storage_;
};

}  // namespace platform
