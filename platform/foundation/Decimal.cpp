/*
 * Parses number text into a sign, a run of significant digits and a power of ten, and turns that
 * form back into text, an int64 or a double. fromText strips leading and trailing zeros so that
 * equal values give equal members. The other conversions all start from leadingExponent, the power
 * of ten of the first digit.
 */
#include "platform/foundation/Decimal.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

/// Exponents are kept far from the int64 limits so that digit counts can be added without care.
constexpr std::int64_t kLargestWrittenExponent = 999'999'999;
/// Integers up to this power of ten are written as plain digits.
constexpr std::int64_t kPlainIntegerDigits = 64;
/// Fractions down to this power of ten are written with a point ("0.0000001").
constexpr std::int64_t kSmallestPlainExponent = -7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The text of any int64 is an optional '-' followed by digits, so fromText cannot refuse it here.
Decimal Decimal::fromInteger(std::int64_t value) { return *fromText(std::to_string(value)); }

std::optional<Decimal> Decimal::fromText(std::string_view text) {
    std::size_t i = 0;
    Decimal result;
    if (i < text.size() && text[i] == '-') {
        result.negative_ = true;
        ++i;
    }
    // Moves the shared index i past a run of digits and returns that run, which is empty when no
    // digit stands at i.
    const auto digitsFrom = [&](std::size_t start) {
        while (i < text.size() && isDigit(text[i])) ++i;
        return text.substr(start, i - start);
    };
    const std::string_view whole = digitsFrom(i);
    // A number must start with a digit, so ".5", "+5" and "-" are refused.
    if (whole.empty()) return std::nullopt;
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        fraction = digitsFrom(++i);
        // A point must be followed by digits: "1." is refused.
        if (fraction.empty()) return std::nullopt;
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::string_view written = digitsFrom(i);
        if (written.empty()) return std::nullopt;
        for (char digit : written) {
            exponent = exponent * 10 + (digit - '0');
            // Checked after each digit, so the running value stays far from int64 overflow however
            // long the written exponent is.
            if (exponent > kLargestWrittenExponent) return std::nullopt;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    std::string digits = std::string(whole) + std::string(fraction);
    // Fraction digits move into the exponent: "12.50" gives the digits "1250" and exponent -2.
    exponent -= static_cast<std::int64_t>(fraction.size());
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    // Returns the default zero with its sign cleared, so "-0" equals "0".
    if (firstSignificant == std::string::npos) return Decimal();  // zero, also "-0.0"
    const std::size_t lastSignificant = digits.find_last_not_of('0');
    // Trailing zeros are dropped and counted into the exponent: "1250" with exponent -2 becomes
    // "125" with exponent -1.
    exponent += static_cast<std::int64_t>(digits.size() - 1 - lastSignificant);
    result.digits_ = digits.substr(firstSignificant, lastSignificant + 1 - firstSignificant);
    result.exponent_ = exponent;
    return result;
}

std::int64_t Decimal::leadingExponent() const {
    return static_cast<std::int64_t>(digits_.size()) - 1 + exponent_;
}

std::string Decimal::text() const {
    if (isZero()) return "0";
    std::string text = negative_ ? "-" : "";
    const auto count = static_cast<std::int64_t>(digits_.size());
    const std::int64_t leading = leadingExponent();
    // A whole number below 10^64 is written in full: digits "12" with exponent 3 give "12000".
    if (exponent_ >= 0 && leading < kPlainIntegerDigits) {
        text += digits_;
        text.append(static_cast<std::size_t>(exponent_), '0');
    } else if (exponent_ < 0 && leading >= kSmallestPlainExponent) {
        // Counts the digits left of the point. "125" with exponent -1 gives 2 and the text "12.5";
        // "5" with exponent -2 gives -1 and the text "0.05".
        const std::int64_t beforePoint = count + exponent_;
        if (beforePoint > 0) {
            text += digits_.substr(0, static_cast<std::size_t>(beforePoint));
            text += '.';
            text += digits_.substr(static_cast<std::size_t>(beforePoint));
        } else {
            text += "0.";
            text.append(static_cast<std::size_t>(-beforePoint), '0');
            text += digits_;
        }
    } else {
        // Exponent form, one digit before the point: "15" with exponent 79 has a leading exponent
        // of 80 and gives "1.5e+80".
        text += digits_[0];
        if (count > 1) {
            text += '.';
            text.append(digits_, 1);
        }
        text += leading >= 0 ? "e+" : "e-";
        text += std::to_string(leading >= 0 ? leading : -leading);
    }
    return text;
}

std::int64_t Decimal::int64Value() const {
    const std::int64_t leading = leadingExponent();
    // Any value below 1 in magnitude truncates to 0.
    if (isZero() || leading < 0) return 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // The int64 maximum is about 9.22 x 10^18, so any leading exponent of 19 or more is out of
    // range.
    if (leading >= 19) return negative_ ? kMin : kMax;  // 10^19 is beyond the range
    std::uint64_t magnitude = 0;
    // Reads the first leading+1 digits, padding with zeros where the digits run out and dropping
    // fraction digits: "125" with exponent -1 gives 12. At most 19 digits are read, so the value
    // fits in uint64.
    for (std::int64_t position = 0; position <= leading; ++position) {
        const auto index = static_cast<std::size_t>(position);
        magnitude =
            magnitude * 10 + (index < digits_.size() ? static_cast<unsigned>(digits_[index] - '0') : 0);
    }
    const auto limit = static_cast<std::uint64_t>(kMax);
    if (!negative_) return magnitude > limit ? kMax : static_cast<std::int64_t>(magnitude);
    // A magnitude of exactly 2^63 is above the limit, and kMin is that exact value.
    if (magnitude > limit) return kMin;
    return -static_cast<std::int64_t>(magnitude);
}

double Decimal::doubleValue() const {
    if (isZero()) return 0;
    // Digits and an exponent, no decimal point: the C library reads this the same in every locale.
    const std::string text = (negative_ ? "-" : "") + digits_ + "e" + std::to_string(exponent_);
    const double value = std::strtod(text.c_str(), nullptr);
    // strtod returns an infinity when the value overflows, so the result is clamped to the largest
    // finite double of the same sign.
    if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

}  // namespace platform
