#include "platform/foundation/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/foundation/Assert.h"

namespace platform {

ValueDictionary::ValueDictionary(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) set(entry.first, entry.second);
}

const Value& ValueDictionary::operator[](std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : Value::null();
}

const Value* ValueDictionary::find(std::string_view key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

Value* ValueDictionary::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

bool ValueDictionary::contains(std::string_view key) const { return find(key) != nullptr; }

void ValueDictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

bool ValueDictionary::remove(std::string_view key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return false;
    const std::size_t removed = found->second;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
    // The entries after it moved up one place.
    for (auto& [name, position] : index_)
        if (position > removed) --position;
    return true;
}

void ValueDictionary::clear() {
    entries_.clear();
    index_.clear();
}

std::size_t ValueDictionary::size() const { return entries_.size(); }
bool ValueDictionary::empty() const { return entries_.empty(); }

bool ValueDictionary::operator==(const ValueDictionary& other) const {
    if (size() != other.size()) return false;
    for (const Entry& entry : entries_) {
        const Value* theirs = other.find(entry.first);
        if (!theirs || !(*theirs == entry.second)) return false;
    }
    return true;
}

namespace {

/// The numeric prefix of a string as the platform reads it: blanks, a sign, digits, a fraction and
/// an exponent. Returns 0 when there is none.
double leadingNumber(const std::string& text, bool integerOnly) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    auto digits = [&] {
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    };
    digits();
    if (!integerOnly) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            digits();
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            std::size_t exponent = i + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
            if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
                i = exponent;
                digits();
            }
        }
    }
    double number = 0;
    std::from_chars(text.data() + start, text.data() + i, number);
    return negative ? -number : number;
}

template <class Int>
Int clampedInteger(double number) {
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (number >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(number);
}

/// The shortest text that reads back as the same double ("0.1", "2.5", "1e+20").
std::string shortestText(double number) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

}  // namespace

const Value& Value::null() {
    static const Value nullValue;
    return nullValue;
}

#define PF_VALUE_ACCESSOR(Result, name, Stored, typeName)                              \
    Result Value::name() const {                                                       \
        PF_ASSERT(std::holds_alternative<Stored>(storage_), "Value is not " typeName); \
        return std::get<Stored>(storage_);                                             \
    }
PF_VALUE_ACCESSOR(bool, asBoolean, bool, "a boolean")
PF_VALUE_ACCESSOR(std::int64_t, asInteger, std::int64_t, "an integer")
PF_VALUE_ACCESSOR(double, asReal, double, "a real")
PF_VALUE_ACCESSOR(const std::string&, asString, std::string, "a string")
PF_VALUE_ACCESSOR(const Value::Data&, asData, Data, "data")
PF_VALUE_ACCESSOR(Value::Date, asDate, Date, "a date")
PF_VALUE_ACCESSOR(const Value::Array&, asArray, Array, "an array")
PF_VALUE_ACCESSOR(const Value::Dictionary&, asDictionary, Dictionary, "a dictionary")
PF_VALUE_ACCESSOR(const Decimal&, asDecimal, Decimal, "a decimal")
#undef PF_VALUE_ACCESSOR

Value::Array& Value::asArray() { return const_cast<Array&>(std::as_const(*this).asArray()); }
Value::Dictionary& Value::asDictionary() {
    return const_cast<Dictionary&>(std::as_const(*this).asDictionary());
}

std::int64_t Value::integerValue() const {
    switch (type()) {
        case Type::Boolean:
            return asBoolean() ? 1 : 0;
        case Type::Integer:
            return asInteger();
        case Type::Real:
            return clampedInteger<std::int64_t>(asReal());
        case Type::Decimal:
            return asDecimal().int64Value();
        case Type::String:
            return clampedInteger<std::int64_t>(leadingNumber(asString(), true));
        default:
            return 0;
    }
}

int Value::intValue() const {
    const std::int64_t value = integerValue();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Boolean:
            return asBoolean() ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(asInteger());
        case Type::Real:
            return asReal();
        case Type::Decimal:
            return asDecimal().doubleValue();
        case Type::String:
            return leadingNumber(asString(), false);
        default:
            return 0;
    }
}

float Value::floatValue() const { return static_cast<float>(doubleValue()); }

bool Value::boolValue() const {
    switch (type()) {
        case Type::Boolean:
            return asBoolean();
        case Type::Integer:
            return asInteger() != 0;
        case Type::Real:
            return asReal() != 0;
        case Type::Decimal:
            return !asDecimal().isZero();
        case Type::String: {
            const std::string& text = asString();
            std::size_t i = 0;
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
            while (i < text.size() && text[i] == '0') ++i;
            return i < text.size() &&
                   (std::string_view("YyTt123456789").find(text[i]) != std::string_view::npos);
        }
        default:
            return false;
    }
}

std::string Value::stringValue() const {
    switch (type()) {
        case Type::Boolean:
            return asBoolean() ? "1" : "0";
        case Type::Integer:
            return std::to_string(asInteger());
        case Type::Real:
            return shortestText(asReal());
        case Type::Decimal:
            return asDecimal().text();
        case Type::String:
            return asString();
        default:
            return "";
    }
}

bool Value::operator==(const Value& other) const {
    if (isDecimal() && other.isInteger()) return asDecimal() == Decimal::fromInteger(other.asInteger());
    if (isInteger() && other.isDecimal()) return other == *this;
    return storage_ == other.storage_;
}

const Value& Value::operator[](std::string_view key) const {
    return isDictionary() ? asDictionary()[key] : null();
}

}  // namespace platform
