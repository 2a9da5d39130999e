/*
 * Checks TimeZone's conversion of seconds since 1970 into calendar dates and offsets from UTC, for
 * a zone named from the system zone folder, for fixed offsets and for zone data given as bytes.
 * The header helper builds the start of a zone file, so that broken variants can be made by
 * cutting or changing one valid file. Each broken variant, and each name that leads outside the
 * zone folder, must be refused with error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/TimeZone.h"

namespace platform {
namespace {

// 2026-07-01 07:00:00 UTC is midnight in Los Angeles under daylight saving (UTC-7);
// 2026-01-15 08:00:00 UTC is midnight there in winter (UTC-8).
constexpr double kSummerMidnight = 1782889200;
constexpr double kWinterMidnight = 1768464000;

TEST(TimeZoneTest, PacificDaysChangeAtLocalMidnightInSummerAndWinter) {
    std::string error;
    std::optional<TimeZone> pacific = TimeZone::named("America/Los_Angeles", &error);
    ASSERT_TRUE(pacific) << error;
    struct Case {
        double time;
        CalendarDate expected;
        int offset;
    };
    // Each pair of cases sits one second apart across a local midnight or a clock change, so an
    // offset that is wrong by an hour puts one of the pair on the wrong side.
    const Case cases[] = {
        {kSummerMidnight - 1, {2026, 6, 30, 23, 59, 59}, -7 * 3600},
        {kSummerMidnight, {2026, 7, 1, 0, 0, 0}, -7 * 3600},
        {kWinterMidnight - 1, {2026, 1, 14, 23, 59, 59}, -8 * 3600},
        {kWinterMidnight, {2026, 1, 15, 0, 0, 0}, -8 * 3600},
        // The spring change: 02:00 PST becomes 03:00 PDT on 2026-03-08.
        {1772964000 - 1, {2026, 3, 8, 1, 59, 59}, -8 * 3600},
        {1772964000, {2026, 3, 8, 3, 0, 0}, -7 * 3600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pacific->dateAt(c.time), c.expected) << static_cast<long long>(c.time);
        EXPECT_EQ(pacific->secondsFromGMT(c.time), c.offset) << static_cast<long long>(c.time);
    }
}

TEST(TimeZoneTest, FixedZonesAndDatesBefore1970) {
    const TimeZone utc = TimeZone::fixed(0);
    // One second before 0 lands on the previous day, so times before 1970 round down and not
    // toward zero.
    EXPECT_EQ(utc.dateAt(-1), (CalendarDate{1969, 12, 31, 23, 59, 59}));
    // The leap day of 2000 is reached, since 2000 is divisible by 400 and so is a leap year.
    EXPECT_EQ(utc.dateAt(951782400), (CalendarDate{2000, 2, 29, 0, 0, 0}));
    // A fixed zone of -8 hours agrees with the named zone in winter and gives the same local
    // midnight.
    EXPECT_EQ(TimeZone::fixed(-8 * 3600).dateAt(kWinterMidnight), (CalendarDate{2026, 1, 15, 0, 0, 0}));
}

// Builds 44 bytes: the 4-byte magic, one version byte, 15 zero bytes, then six big-endian 32-bit
// counts, of which only the last three given here can be nonzero.
std::string header(char version, unsigned timeCount, unsigned typeCount, unsigned charCount) {
    std::string bytes = "TZif";
    bytes += version;
    bytes += std::string(15, '\0');
    auto put32 = [&](unsigned value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xff);
    };
    for (unsigned count : {0u, 0u, 0u, timeCount, typeCount, charCount}) put32(count);
    return bytes;
}

TEST(TimeZoneTest, RefusesZoneFilesThatAreNotWhole) {
    // One transition at 0 to type 1; types: -8 h and +1 h; abbreviations "A\0".
    std::string good = header('\0', 1, 2, 2);
    // One 4-byte transition time of 0, then the one-byte type index that this transition switches
    // to.
    good += std::string("\0\0\0\0", 4) + '\1';
    // Two 6-byte type records follow, as typeCount 2 declares, then the two abbreviation
    // characters that charCount 2 declares.
    good +=
        std::string("\xff\xff\x8f\x80\0\0", 6) + std::string("\0\0\x0e\x10\0\0", 6) + std::string("A\0", 2);
    std::optional<TimeZone> zone = TimeZone::fromData(good);
    ASSERT_TRUE(zone);
    // Before the only transition the zone uses the first type; from that second on it uses the
    // type the transition names.
    EXPECT_EQ(zone->secondsFromGMT(-1), -8 * 3600);
    EXPECT_EQ(zone->secondsFromGMT(0), 3600);

    std::string badType = good;
    // Offset 48 is the 44-byte header plus the single 4-byte transition time, so it holds the
    // transition's type index.
    badType[44 + 4] = '\x02';  // the change names type 2 of two
    // The cases are: an empty input, the magic alone, the valid data cut one byte short, a header
    // with no types, a version-2 header followed by a short block of text, a type index out of
    // range, and a wrong magic.
    const std::string cases[] = {
        "",
        "TZif",
        good.substr(0, good.size() - 1),
        header('\0', 0, 0, 1),
        header('2', 0, 1, 1) + "v1 block only",
        badType,
        "TZjf" + good.substr(4),
    };
    for (const std::string& bytes : cases) {
        std::string error;
        EXPECT_FALSE(TimeZone::fromData(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(TimeZoneTest, NamesOutsideTheZoneFolderAreRefused) {
    // An absolute path and parent-folder steps must not reach files outside the zone folder, and a
    // name that matches no zone is refused too.
    for (const char* name : {"", "/etc/passwd", "../../etc/passwd", "No/Such_Zone"}) {
        std::string error;
        EXPECT_FALSE(TimeZone::named(name, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace platform
