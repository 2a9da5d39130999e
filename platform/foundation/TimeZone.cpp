/*
 * Builds time zones from compiled zone files and answers offsets and local dates from them. named
 * turns a zone name into a path under $TZDIR or /usr/share/zoneinfo and passes the file's bytes to
 * fromData. fromData reads the header through BigEndianReader, moves to the 64-bit block when the
 * version has one, and keeps each change's time with the offset of its type. secondsFromGMT
 * searches those changes by time, and dateAt adds the offset before splitting local seconds into a
 * calendar date.
 */
#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

/// Reads big-endian integers from a byte range, refusing to go past its end.
class BigEndianReader {
public:
    explicit BigEndianReader(std::string_view bytes) : bytes_(bytes) {}

    // Assumes the offset has not passed the end; each skip or run of reads below follows a check
    // of has, so the subtraction stays in range.
    bool has(std::size_t count) const { return count <= bytes_.size() - offset_; }
    void skip(std::size_t count) { offset_ += count; }
    std::uint64_t read(std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes_[offset_ + i]);
        offset_ += width;
        return value;
    }
    std::int64_t readSigned(std::size_t width) {
        const std::uint64_t raw = read(width);
        // Four-byte values are sign-extended: 0xFFFFFFFF reads as -1, one second before 1970.
        if (width == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        return static_cast<std::int64_t>(raw);
    }

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

struct Counts {
    std::uint64_t isUt, isStd, leap, time, type, chars;
};

// 4 magic bytes, 1 version byte, 15 reserved bytes and six 4-byte counts: 4 + 1 + 15 + 24 = 44.
constexpr std::size_t kHeaderSize = 44;

std::optional<Counts> readHeader(BigEndianReader& in, char& version) {
    if (!in.has(kHeaderSize)) return std::nullopt;
    const char magic[] = {'T', 'Z', 'i', 'f'};
    for (char expected : magic)
        if (static_cast<char>(in.read(1)) != expected) return std::nullopt;
    // A zero byte here makes fromData read only the block with 32-bit times.
    version = static_cast<char>(in.read(1));
    in.skip(15);
    Counts counts{in.read(4), in.read(4), in.read(4), in.read(4), in.read(4), in.read(4)};
    return counts;
}

std::size_t dataSize(const Counts& c, std::size_t timeWidth) {
    // The bytes of the block after a header: per change a time and a one-byte type index, 6 bytes
    // per type, the characters, per leap record a time and 4 bytes, and one byte per standard and
    // UT indicator.
    return c.time * timeWidth + c.time + c.type * 6 + c.chars + c.leap * (timeWidth + 4) + c.isStd + c.isUt;
}

/// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Years are counted from 1 March, so a leap day ends its year; an era is 400 years, 146097
    // days. Days 0 gives era 4, day of era 135080, year of era 369, day of year 306, month index
    // 10: 1 January 1970.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

TimeZone TimeZone::fixed(int secondsFromGMT) {
    TimeZone zone;
    zone.initialOffset_ = secondsFromGMT;
    return zone;
}

std::optional<TimeZone> TimeZone::named(const std::string& name, std::string* error) {
    // Names come from callers, but a name climbing out of the zone folder is never a zone.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
        if (error) *error = "not a zone name: " + name;
        return std::nullopt;
    }
    const char* folder = std::getenv("TZDIR");
    const std::string path = std::string(folder && *folder ? folder : "/usr/share/zoneinfo") + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "no zone file " + path;
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return fromData(bytes.str(), error);
}

std::optional<TimeZone> TimeZone::fromData(std::string_view bytes, std::string* error) {
    auto fail = [&](const char* reason) -> std::optional<TimeZone> {
        if (error) *error = reason;
        return std::nullopt;
    };
    BigEndianReader in(bytes);
    char version = 0;
    std::optional<Counts> counts = readHeader(in, version);
    if (!counts) return fail("not a compiled zone file");
    std::size_t timeWidth = 4;
    if (version != 0) {
        // Version 2 and later repeat the data with 64-bit times after the first block: use those.
        if (!in.has(dataSize(*counts, 4))) return fail("the zone file is cut short");
        // The 32-bit block is checked to be whole before it is skipped, so the second header is
        // read from an offset inside the bytes.
        in.skip(dataSize(*counts, 4));
        counts = readHeader(in, version);
        if (!counts) return fail("the zone file's second header is missing");
        timeWidth = 8;
    }
    const Counts& c = *counts;
    // Counts are 32-bit, so the size below cannot overflow before it is compared.
    if (c.type == 0 || c.type > 256 || c.chars == 0) return fail("the zone file has no local time types");
    if (!in.has(dataSize(c, timeWidth))) return fail("the zone file is cut short");

    TimeZone zone;
    zone.transitions_.reserve(c.time);
    for (std::uint64_t i = 0; i < c.time; ++i) zone.transitions_.push_back(in.readSigned(timeWidth));
    std::vector<std::uint8_t> typeOfTransition;
    for (std::uint64_t i = 0; i < c.time; ++i)
        typeOfTransition.push_back(static_cast<std::uint8_t>(in.read(1)));
    std::vector<std::int32_t> typeOffsets;
    for (std::uint64_t i = 0; i < c.type; ++i) {
        typeOffsets.push_back(static_cast<std::int32_t>(in.readSigned(4)));
        in.skip(2);  // daylight-saving flag and abbreviation index
    }
    // secondsFromGMT's binary search relies on this order; equal neighbours pass.
    if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end()))
        return fail("the zone file's changes are out of order");
    for (std::uint8_t type : typeOfTransition) {
        if (type >= typeOffsets.size()) return fail("a change of the zone file names no local time type");
        zone.offsets_.push_back(typeOffsets[type]);
    }
    // Offsets beyond a day are not local times; they would also overflow the arithmetic.
    for (std::int32_t offset : typeOffsets)
        if (std::abs(offset) > 26 * 3600) return fail("the zone file has an offset beyond a day");
    zone.initialOffset_ = typeOffsets[0];
    return zone;
}

int TimeZone::secondsFromGMT(double secondsSince1970) const {
    // upper_bound finds the first change after the floored time, and the change before it applies.
    // With changes at 100 and 200, times 100 and 150 take the offset of the change at 100, while
    // 99.5 (floored to 99) takes the initial offset.
    const auto after =
        std::upper_bound(transitions_.begin(), transitions_.end(), std::floor(secondsSince1970),
                         [](double time, std::int64_t change) { return time < static_cast<double>(change); });
    if (after == transitions_.begin()) return initialOffset_;
    return offsets_[static_cast<std::size_t>(after - transitions_.begin() - 1)];
}

CalendarDate TimeZone::dateAt(double secondsSince1970) const {
    const auto local =
        static_cast<std::int64_t>(std::floor(secondsSince1970)) + secondsFromGMT(secondsSince1970);
    // Division truncates toward zero, so a negative remainder moves into the previous day: local
    // -1 becomes day -1 at second 86399, 1969-12-31 23:59:59.
    std::int64_t days = local / 86400;
    std::int64_t secondOfDay = local % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    CalendarDate date;
    civilFromDays(days, date.year, date.month, date.day);
    date.hour = static_cast<int>(secondOfDay / 3600);
    date.minute = static_cast<int>(secondOfDay / 60 % 60);
    date.second = static_cast<int>(secondOfDay % 60);
    return date;
}

}  // namespace platform
