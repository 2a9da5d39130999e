#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// An exact decimal number: a sign, its significant digits and a power of ten, taken from text
/// without binary rounding. Equal numbers are equal whatever text they came from (1, 1.0, 10e-1).
class Decimal {
public:
    /// Zero.
    Decimal() = default;
    static Decimal fromInteger(std::int64_t value);
    /// Reads number text: an optional '-', digits, an optional fraction and an optional exponent
    /// ("-12", "0.50", "3E+8"). nullopt for anything else, or for a power of ten too large to keep.
    static std::optional<Decimal> fromText(std::string_view text);

    /// Integers below 10^64 as plain digits ("120"); fractions as "0.05" or "-2.5"; very large or very
    /// small numbers in exponent form ("1.5e+80", "2e-12"). The text reads back as the same number.
    std::string text() const;
    /// Whole part, truncated toward zero and clamped to the int64 range.
    std::int64_t int64Value() const;
    /// The nearest double; beyond the double range, the largest double of that sign (or zero).
    double doubleValue() const;
    bool isZero() const { return digits_.empty(); }

    bool operator==(const Decimal&) const = default;

private:
    /// The power of ten of the leading digit (123 has 2, 0.05 has -2).
    std::int64_t leadingExponent() const;

    bool negative_ = false;
    /// Significant digits, no leading or trailing zeros; empty for zero.
    std::string digits_;
    /// The value is digits_ x 10^exponent_.
    std::int64_t exponent_ = 0;
};

}  // namespace platform
