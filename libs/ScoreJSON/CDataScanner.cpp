/*
 * Implements the byte scanner. Each scan compares the bytes at current_ and moves it only when
 * they match, so a failed scan leaves the location unchanged. The set scans find an end with the
 * standard string searches and hand it to scanRun, which takes the bytes between current_ and that
 * end. Numbers are runs of doubleCharacters_ converted by strtod_l in the C locale.
 */
#include "libs/ScoreJSON/CDataScanner.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace scorejson {

namespace {

/// Numbers are read the same whatever locale the program runs in.
locale_t cLocale() {
    // Made once and kept for the rest of the program. With it, strtod_l reads '.' as the decimal
    // point even when the process locale uses a comma.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

CDataScanner::CDataScanner(std::string data) { CDataScanner::setData(std::move(data)); }

void CDataScanner::setData(std::string data) {
    data_ = std::move(data);
    current_ = 0;
}

void CDataScanner::setScanLocation(std::size_t location) {
    // With 5 bytes of data, setScanLocation(9) leaves the location at 5, where isAtEnd holds.
    current_ = location < data_.size() ? location : data_.size();
}

char CDataScanner::currentCharacter() const { return isAtEnd() ? 0 : data_[current_]; }

char CDataScanner::scanCharacter() {
    if (isAtEnd()) return 0;
    return data_[current_++];
}

bool CDataScanner::scanCharacter(char character) {
    if (isAtEnd() || data_[current_] != character) return false;
    ++current_;
    return true;
}

bool CDataScanner::scanString(std::string_view text, std::string* out) {
    if (std::string_view(data_).substr(current_).substr(0, text.size()) != text) return false;
    current_ += text.size();
    if (out) *out = text;
    return true;
}

bool CDataScanner::scanUpToString(std::string_view text, std::string* out) {
    std::string_view rest = std::string_view(data_).substr(current_);
    // Cutting at the first zero byte keeps the search from reaching past it. With no zero byte,
    // find gives npos and substr keeps the whole rest.
    rest = rest.substr(0, rest.find('\0'));
    const std::size_t found = rest.find(text);
    if (found == std::string_view::npos) return false;
    if (out) *out = rest.substr(0, found);
    current_ += found;
    return true;
}

bool CDataScanner::scanCharactersFromSet(std::string_view set, std::string* out) {
    // find_first_not_of gives npos when the run lasts to the end; min turns that into the data's
    // size, so scanRun takes everything left.
    return scanRun(std::min(data_.find_first_not_of(set, current_), data_.size()), out);
}

bool CDataScanner::scanUpToCharactersFromSet(std::string_view set, std::string* out) {
    return scanRun(std::min(data_.find_first_of(set, current_), data_.size()), out);
}

bool CDataScanner::scanRun(std::size_t end, std::string* out) {
    if (end == current_) return false;
    if (out) *out = data_.substr(current_, end - current_);
    current_ = end;
    return true;
}

bool CDataScanner::scanNumber(double* out) {
    std::string run;
    if (!scanCharactersFromSet(doubleCharacters_, &run)) return false;
    // The run may hold more than one number. For "1-2", strtod_l reads only the leading 1, but the
    // scanner has already moved past all three bytes.
    if (out) *out = strtod_l(run.c_str(), nullptr, cLocale());
    return true;
}

void CDataScanner::skipWhitespace() { scanCharactersFromSet(" \t\n\v\f\r", nullptr); }

std::string CDataScanner::remainingString() const { return data_.substr(current_); }

}  // namespace scorejson
