#include "platform/foundation/GeometryStrings.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

namespace platform {

namespace {

std::string number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string pair(float first, float second) { return "{" + number(first) + ", " + number(second) + "}"; }

bool isNumeral(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

/// The first N numbers of the text, left to right; those not found stay 0. A number starts at a
/// digit, a point or a sign followed by one of those; one too large for a float counts as 0.
template <std::size_t N>
std::array<float, N> numbersIn(const std::string& text) {
    std::array<float, N> numbers{};
    std::size_t found = 0;
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    while (found < N && cursor < end) {
        const char* start = cursor;
        const bool negative = *start == '-';
        if (*start == '+' || *start == '-') ++start;
        const bool startsNumber =
            start < end && (isNumeral(*start) || (*start == '.' && start + 1 < end && isNumeral(start[1])));
        if (!startsNumber) {
            ++cursor;
            continue;
        }
        float value = 0;
        const auto result = std::from_chars(start, end, value);
        numbers[found++] = result.ec == std::errc() ? (negative ? -value : value) : 0;
        cursor = result.ptr;
    }
    return numbers;
}

}  // namespace

std::string NSStringFromCGPoint(CGPoint point) { return pair(point.x, point.y); }
std::string NSStringFromCGSize(CGSize size) { return pair(size.width, size.height); }
std::string NSStringFromCGRect(CGRect rect) {
    return "{" + NSStringFromCGPoint(rect.origin) + ", " + NSStringFromCGSize(rect.size) + "}";
}

CGPoint CGPointFromString(const std::string& text) {
    const auto n = numbersIn<2>(text);
    return {n[0], n[1]};
}

CGSize CGSizeFromString(const std::string& text) {
    const auto n = numbersIn<2>(text);
    return {n[0], n[1]};
}

CGRect CGRectFromString(const std::string& text) {
    const auto n = numbersIn<4>(text);
    return CGRectMake(n[0], n[1], n[2], n[3]);
}

}  // namespace platform
