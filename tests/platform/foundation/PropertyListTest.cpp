/*
 * Tests for the PropertyList reader and writer, in XML and binary forms, on in-memory data and on
 * files. Many tests run twice through the parameterized PropertyListTest, once per format. They
 * cover exact round trips, values and text that neither form can hold, malformed input and the
 * error text it gives, the nesting limit, and files written into new folders or refused without
 * touching an old file. Two helpers build binary lists byte by byte, so the tests can feed the
 * reader shapes that no writer produces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// One value of every kind the format holds: a non-ASCII string, a negative integer, 2^40
// (1099511627776, too big for 32 bits), a real, both booleans, bytes at both ends of the range, a
// date before the 2001 reference and one after, an empty dictionary and a mixed nested array. A
// fresh copy is built on each call, so tests compare against an untouched value.
Value sample() {
    return Value(Value::Dictionary{
        {"name", "sheet é"},
        {"count", -7},
        {"big", INT64_C(1) << 40},
        {"scale", 0.5},
        {"on", true},
        {"off", false},
        {"bytes", Value::Data{0, 1, 254, 255}},
        {"when", Value::Date{123456}},
        {"before2001", Value::Date{-86400}},
        {"empty", Value::Dictionary{}},
        {"list", Value::Array{1, "two", Value::Array{3.25}, Value::Dictionary{{"k", "v"}}}},
    });
}

// Parameterized on the output format; INSTANTIATE_TEST_SUITE_P below runs each TEST_P once for Xml
// and once for Binary.
class PropertyListTest : public testing::TestWithParam<PropertyList::Format> {};

/// A binary list of n arrays, each holding the next `fanOut` times: built by hand, since no writer
/// makes such a file on purpose.
std::string hostileBinaryChain(std::uint32_t n, int fanOut = 1) {
    // Appends the low `size` bytes of value, most significant first.
    auto bigEndian = [](std::string& out, std::uint64_t value, int size) {
        for (int k = size - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    std::string data = "bplist00";
    std::vector<std::uint64_t> offsets;
    // Object i is an array that refers to object i + 1 fanOut times, so each object is reachable
    // only through the one before it and the chain is n levels deep.
    for (std::uint32_t i = 0; i < n; ++i) {
        offsets.push_back(data.size());
        if (i + 1 < n) {
            // fanOut is ORed into the low four bits of the array marker, so only small counts can
            // be written this way.
            data += static_cast<char>(0xA0 | fanOut);
            for (int k = 0; k < fanOut; ++k) bigEndian(data, i + 1, 4);
        } else {
            data += static_cast<char>(0xA0);
        }
    }
    // The offset table starts where the objects end, with one 4-byte entry for each object.
    const std::uint64_t table = data.size();
    for (std::uint64_t offset : offsets) bigEndian(data, offset, 4);
    // The trailer: six zero bytes, then offsets and references both 4 bytes wide.
    data += std::string(6, '\0');
    data += static_cast<char>(4);
    data += static_cast<char>(4);
    // Object count n, top object 0 (the first array), and the offset table's position, each as 8
    // bytes.
    bigEndian(data, n, 8);
    bigEndian(data, 0, 8);
    bigEndian(data, table, 8);
    return data;
}

// Besides value equality, checks that dictionary keys come back in the order they were written,
// not sorted.
TEST_P(PropertyListTest, RoundTripsEveryKindInOrder) {
    const std::optional<std::string> data = PropertyList::toData(sample(), GetParam());
    ASSERT_TRUE(data);
    const std::optional<Value> back = PropertyList::fromData(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(sample(), *back);
    std::vector<std::string> keys;
    for (const auto& entry : back->asDictionary()) keys.push_back(entry.first);
    const Value original = sample();
    std::vector<std::string> expected;
    for (const auto& entry : original.asDictionary()) expected.push_back(entry.first);
    EXPECT_EQ(expected, keys);
    // A boolean must come back as a boolean, not as the integer 1 or 0.
    EXPECT_TRUE((*back)["on"].isBoolean());
}

TEST_P(PropertyListTest, RefusesValuesWithoutAPropertyListForm) {
    std::string error;
    // The same error string is reused; each refused call overwrites it with its own reason.
    EXPECT_FALSE(PropertyList::toData(Value(Value::Array{1, Value()}), GetParam(), &error));
    EXPECT_EQ("a null value has no property-list form", error);
    // 1e12 seconds is a date the writer refuses as out of range, in both formats.
    EXPECT_FALSE(PropertyList::toData(Value(Value::Date{1e12}), GetParam(), &error));
    EXPECT_EQ("date out of the property-list range", error);
}

TEST_P(PropertyListTest, NeverWritesTextItsReaderRefuses) {
    using namespace std::string_literals;
    const struct {
        Value value;
        std::string reason;
    } cases[] = {
        {Value("\xff\xfe"s), "string that is not valid UTF-8"},
        {Value(Value::Array{Value("ok"), Value("\xc3"s)}), "string that is not valid UTF-8"},
        {Value(Value::Dictionary{{"secret", Value("\0\0"s)}}), "string holding a NUL character"},
        {Value(Value::Dictionary{{"\xed\xa0\x80"s, Value(1)}}), "string that is not valid UTF-8"},
        {Value(Value::Dictionary{{"a\0b"s, Value(1)}}), "string holding a NUL character"},
    };
    // Every case is refused by both formats, whether the bad string is a value or a dictionary
    // key, and at any depth.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::toData(c.value, GetParam(), &error));
        EXPECT_EQ(c.reason, error);
    }
    // Refused at the write, the file already there stays as it was.
    testsupport::TempFolder folder;
    const std::string file = (folder.path() / "kept.plist").string();
    // The file must exist with good content first, so the later refusal can be shown not to touch
    // it.
    ASSERT_TRUE(PropertyList::writeFile(sample(), file, GetParam()));
    std::string error;
    EXPECT_FALSE(PropertyList::writeFile(Value(Value::Dictionary{{"token", Value("\xff"s)}}), file,
                                         GetParam(), &error));
    EXPECT_EQ("string that is not valid UTF-8", error);
    // The refused write left the first contents in place.
    EXPECT_EQ(sample(), PropertyList::readFile(file));
}

TEST(PropertyListDates, BinaryKeepsFractionsOfSecondsAndXmlWholeSeconds) {
    const struct {
        double seconds;
        double wholeSeconds;  // toward zero
    } cases[] = {{123456.25, 123456}, {-1.5, -1}, {-86399.75, -86399}, {-1e9 - 0.5, -1e9}};
    for (const auto& c : cases) {
        const Value date(Value::Date{c.seconds});
        // Binary keeps the full double, so the fraction survives exactly.
        const auto binary = PropertyList::fromData(*PropertyList::toData(date, PropertyList::Format::Binary));
        EXPECT_DOUBLE_EQ(c.seconds, binary->asDate().secondsSince2001);
        const auto xml = PropertyList::fromData(*PropertyList::toData(date, PropertyList::Format::Xml));
        EXPECT_EQ(c.wholeSeconds, xml->asDate().secondsSince2001);
    }
}

// Registers the two formats, so every TEST_P in PropertyListTest runs once for each.
INSTANTIATE_TEST_SUITE_P(Formats, PropertyListTest,
                         testing::Values(PropertyList::Format::Xml, PropertyList::Format::Binary));

TEST(PropertyListReading, ReadsHandWrittenXml) {
    // The frame text is only a string: the reader returns it as it stands and does not parse it as
    // geometry.
    const std::optional<Value> value = PropertyList::fromData(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{4,8}}</string></dict></dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
  <key>ratio</key><real>0.25</real>
</dict></plist>)");
    ASSERT_TRUE(value);
    EXPECT_EQ("{{0,0},{4,8}}", (*value)["frames"]["a.png"]["frame"].asString());
    EXPECT_EQ(2, (*value)["metadata"]["format"].intValue());
    EXPECT_EQ(0.25, (*value)["ratio"].asReal());
}

TEST(PropertyListReading, MalformedInputFailsWithAReason) {
    std::string binary = *PropertyList::toData(sample(), PropertyList::Format::Binary);
    // Empty input, plain text, cut-off XML, an unknown element, a binary header followed by junk,
    // and a real binary list cut in half or missing its last 10 bytes.
    const std::string cases[] = {
        "",
        "not a property list",
        "<plist><dict><key>a</key><integer>5</in",
        "<plist><array><string>x</string><nonsense/></array></plist>",
        "bplist00garbage",
        binary.substr(0, binary.size() / 2),
        binary.substr(0, binary.size() - 10),
    };
    for (const std::string& bytes : cases) {
        // Adds the first 40 bytes of the case to any failure message, since the cases carry no
        // names.
        SCOPED_TRACE(bytes.substr(0, 40));
        std::string error;
        EXPECT_FALSE(PropertyList::fromData(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

// Builds depth levels of arrays: nested(1) is [], nested(2) is [[], {}], and each further step
// wraps the last result in a new array beside an empty dictionary.
Value nested(int depth) {
    Value value(Value::Array{});
    for (int i = 1; i < depth; ++i) value = Value(Value::Array{std::move(value), Value::Dictionary{}});
    return value;
}

TEST_P(PropertyListTest, AcceptsDeepNestingUpToTheLimit) {
    // 256 levels is the deepest both formats read back; the test below shows 257 is refused.
    const Value deep = nested(256);
    const std::optional<Value> back = PropertyList::fromData(*PropertyList::toData(deep, GetParam()));
    ASSERT_TRUE(back);
    EXPECT_EQ(deep, *back);
}

TEST_P(PropertyListTest, RefusesHostileNestingWithoutOverflowingTheStack) {
    // Far deeper than the parser's recursion could take.
    std::string error;
    std::string bytes;
    if (GetParam() == PropertyList::Format::Xml) {
        // 200,000 opening tags and no closing ones; the depth check must refuse the input before
        // the missing end is found.
        for (int i = 0; i < 200000; ++i) bytes += "<array>";
        bytes = "<plist>" + bytes;
    } else {
        // 200,000 objects, each referring to the next.
        bytes = hostileBinaryChain(200000);
    }
    EXPECT_FALSE(PropertyList::fromData(bytes, &error));
    EXPECT_EQ("malformed or too deeply nested property list", error);
    // The writer's output at 257 levels is refused on reading, one level past the depth accepted
    // above.
    EXPECT_FALSE(PropertyList::fromData(*PropertyList::toData(nested(257), GetParam()), &error));
}

TEST(PropertyListReading, RefusesSharedArraysThatWouldExpandExponentially) {
    // 60 arrays of 8 bytes each, every one holding the next twice: 2^60 nodes once copied out.
    std::string error;
    EXPECT_FALSE(PropertyList::fromData(hostileBinaryChain(60, 2), &error));
    EXPECT_EQ("malformed or too deeply nested property list", error);
    // A little sharing is fine.
    const std::optional<Value> small = PropertyList::fromData(hostileBinaryChain(3, 2));
    ASSERT_TRUE(small);
    EXPECT_EQ(2u, small->asArray()[1].asArray().size());
}

/// A binary list of the given objects (their encoded bytes), the first one on top; offsets and
/// references take one byte, so a test can spell out every byte that matters.
std::string binaryList(const std::vector<std::string>& objects) {
    // Every offset, the object count and the table position are written as a single byte, so the
    // whole list must stay under 256 bytes and 256 objects.
    std::string data = "bplist00";
    std::string offsets;
    for (const std::string& object : objects) {
        offsets += static_cast<char>(data.size());
        data += object;
    }
    // The offset table starts right after the last object.
    const auto table = static_cast<char>(data.size());
    data += offsets;
    // Six zero bytes, then offsets and references each one byte wide.
    data += std::string(6, '\0') + '\1' + '\1';
    // The object count as 8 bytes; then the top object 0 and the table position, also 8 bytes
    // each.
    data += std::string(7, '\0') + static_cast<char>(objects.size());
    data += std::string(8, '\0');
    data += std::string(7, '\0') + table;
    return data;
}

// Each case is checked for its exact error text, so a case refused for some other reason also
// fails the test.
TEST(PropertyListReading, RefusesBinaryKeysAndStringsTheProgramCouldNotKeep) {
    using namespace std::string_literals;
    const std::string one = "\x10\x01"s;  // the integer 1
    const std::string dictionaryOf12 = "\xD1\x01\x02"s;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"UTF-16 key holding a NUL", binaryList({dictionaryOf12, "\x63\x00\x61\x00\x00\x00\x62"s, one}),
         "dictionary key that is not a string, or holds a NUL character"},
        {"ASCII key holding a NUL", binaryList({dictionaryOf12, "\x52\x61\x00"s, one}),
         "dictionary key that is not a string, or holds a NUL character"},
        {"integer key", binaryList({dictionaryOf12, one, one}),
         "dictionary key that is not a string, or holds a NUL character"},
        {"string holding a NUL", binaryList({"\x52\x61\x00"s}), "string holding a NUL character"},
        {"string that is not UTF-8", binaryList({dictionaryOf12, "\x51k"s, "\x51\xFF"s}),
         "string that is not valid UTF-8"},
        {"key that is not UTF-8", binaryList({dictionaryOf12, "\x51\xFF"s, one}),
         "string that is not valid UTF-8"},
        {"UTF-16 string ending in half a pair", binaryList({"\x62\x00\x61\xD8\x00"s}),
         "string that is not valid UTF-16"},
        {"UTF-16 key with a lone second half", binaryList({dictionaryOf12, "\x61\xDC\x00"s, one}),
         "string that is not valid UTF-16"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::fromData(c.bytes, &error)) << c.name;
        EXPECT_EQ(c.reason, error) << c.name;
    }
    // The same dictionary with a plain key reads.
    const auto plain = PropertyList::fromData(binaryList({dictionaryOf12, "\x51k"s, one}));
    ASSERT_TRUE(plain);
    EXPECT_EQ(Value(Value::Dictionary{{"k", 1}}), *plain);
}

// Joins `times` copies of text, e.g. repeated("<a>", 3) is "<a><a><a>".
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(PropertyListReading, NoMarkupHidesXmlNestingPastTheLimit) {
    // Each document opens 200,000 arrays after a construct that could make a scanner take the rest
    // for a comment; a recursive reader would overflow the stack long before the end.
    const std::string deep = repeated("<array>", 200000) + "-->" + repeated("</array>", 200000) + "</plist>";
    const std::string tooDeep = "malformed or too deeply nested property list";
    const struct {
        const char* name;
        std::string document;
        std::string reason;
    } cases[] = {
        {"comment start in a DOCTYPE identifier", "<!DOCTYPE plist SYSTEM \"<!--\"><plist>" + deep, tooDeep},
        {"comment start in a DOCTYPE subset string", "<!DOCTYPE plist [<!ENTITY e \"<!--\">]><plist>" + deep,
         tooDeep},
        {"comment start in a processing instruction", "<?pi <!-- ?><plist>" + deep, tooDeep},
        {"comment start in CDATA", "<plist><array><string><![CDATA[<!--]]></string>" + deep, tooDeep},
        {"comment start in a string", "<plist><array><string>&lt;!--</string>" + deep, tooDeep},
        {"comment start in a single-quoted attribute", "<plist version='&lt;!--'>" + deep, tooDeep},
        {"comment start raw in an attribute", "<plist version=\"<!--\">" + deep,
         "malformed property list: malformed tag <plist>"},
        {"dictionaries and arrays mixed", "<plist>" + repeated("<dict><key>k</key><array>", 129), tooDeep},
        {"one empty array past the limit", "<plist>" + repeated("<array>", 256) + "<array/>", tooDeep},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::fromData(c.document, &error)) << c.name;
        EXPECT_EQ(c.reason, error) << c.name;
    }
}

// Text must be valid UTF-8 without NULs, whether it arrives as raw bytes or as a character
// reference.
TEST(PropertyListReading, RefusesXmlTextTheProgramCouldNotKeep) {
    const struct {
        const char* name;
        std::string document;
        const char* reason;
    } cases[] = {
        {"byte that starts no character", "<plist><string>a\xFF</string></plist>", "not valid UTF-8 text"},
        {"overlong form", "<plist><string>\xC0\xAF</string></plist>", "not valid UTF-8 text"},
        {"surrogate", "<plist><dict><key>\xED\xA0\x80</key><true/></dict></plist>", "not valid UTF-8 text"},
        {"sequence cut short", "<plist><string>\xE2\x82</string></plist>", "not valid UTF-8 text"},
        {"beyond U+10FFFF", "<plist><string>\xF4\x90\x80\x80</string></plist>", "not valid UTF-8 text"},
        {"raw NUL", std::string("<plist><string>a\0b</string></plist>", 35), "NUL character in the text"},
        {"NUL by reference", "<plist><dict><key>a&#0;</key><true/></dict></plist>", "unknown reference &#0;"},
        {"surrogate by reference", "<plist><string>&#xD800;</string></plist>", "unknown reference &#xD800;"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::fromData(c.document, &error)) << c.name;
        EXPECT_EQ(std::string("malformed property list: ") + c.reason, error) << c.name;
    }
}

// Covers the less common XML syntax: a comment, a DOCTYPE with '>' inside a quoted identifier and
// a ']' inside a comment in its subset, a single-quoted attribute, entity and numeric references,
// CDATA, an empty string, padded and signed numbers, infinity, base64 split over lines, and empty
// elements written both ways.
TEST(PropertyListReading, ReadsEveryXmlFormOfAValue) {
    const std::optional<Value> value = PropertyList::fromData(R"(<?xml version="1.0"?>
<!-- written by hand -->
<!DOCTYPE plist PUBLIC "-//Example//DTD PLIST 1.0//EN" "http://example.invalid/a>b.dtd" [
  <!ENTITY note "a > b"> <!-- ] -->
]>
<plist version='1.0'>
<dict>
  <key>escaped</key><string>&lt;&amp;&gt;&quot;&apos; &#65;&#x1F600; <![CDATA[<dict>]]><!-- gone --></string>
  <key>empty</key><string/>
  <key>emoji 😀 �</key><true></true>
  <key>no</key><false/>
  <key>numbers</key><array>
    <integer> -9223372036854775808 </integer><integer>+42</integer>
    <real>-1e3</real><real>+2</real><real>inf</real>
  </array>
  <key>bytes</key><data>
    AAEC
    /w
  </data>
  <key>leap day</key><date>2004-02-29T12:00:01Z</date>
  <key>nothing</key><array/>
</dict>
</plist>
)");
    ASSERT_TRUE(value);
    // The escaped string holds the five named entities, &#65; as A, &#x1F600; as its four UTF-8
    // bytes, and the CDATA text kept as it stands; the comment inside it is dropped.
    const Value expected(Value::Dictionary{
        {"escaped", "<&>\"' A\xF0\x9F\x98\x80 <dict>"},
        {"empty", ""},
        {"emoji \xF0\x9F\x98\x80 \xEF\xBF\xBD", true},
        {"no", false},
        {"numbers", Value::Array{INT64_MIN, 42, -1000.0, 2.0, std::numeric_limits<double>::infinity()}},
        {"bytes", Value::Data{0, 1, 2, 255}},
        {"leap day", Value::Date{(3 * 365 + 31 + 28) * 86400.0 + 43201}},
        {"nothing", Value::Array{}},
    });
    EXPECT_EQ(expected, *value);
    // What was read survives the binary form preferences are saved in.
    EXPECT_EQ(expected, PropertyList::fromData(*PropertyList::toData(*value, PropertyList::Format::Binary)));
}

// Each case gives the exact reason that follows the "malformed property list: " prefix;
// 9223372036854775808 is one past the largest int64, and 2003-02-29 does not exist because 2003 is
// not a leap year.
TEST(PropertyListReading, MalformedXmlIsRefusedWithTheReason) {
    const struct {
        const char* document;
        const char* reason;
    } cases[] = {
        {"<dict></dict>", "not a property list"},
        {"<plist/>", "empty property list"},
        {"<plist></plist>", "empty property list"},
        {"<plist><true/><false/></plist>", "more than one value in the property list"},
        {"<plist><true/></plist><true/>", "content after the property list"},
        {"<plist>text<true/></plist>", "text or markup outside a value"},
        {"<plist><array></dict></plist>", "unexpected </dict>"},
        {"<plist><array><true/></plist>", "unclosed <array> or <dict>"},
        {"<plist><dict><true/></dict></plist>", "<true> where a dictionary key belongs"},
        {"<plist><dict><key>a</key></dict></plist>", "dictionary key without a value"},
        {"<plist><key>a</key></plist>", "unexpected element <key>"},
        {"<plist><set/></plist>", "unexpected element <set>"},
        {"<plist><string>a<b/></string></plist>", "unexpected <b> in <string>"},
        {"<plist><integer>9223372036854775808</integer></plist>", "malformed or out-of-range <integer>"},
        {"<plist><integer>0x10</integer></plist>", "malformed or out-of-range <integer>"},
        {"<plist><real>1e999</real></plist>", "malformed or out-of-range <real>"},
        {"<plist><real></real></plist>", "malformed or out-of-range <real>"},
        {"<plist><date>2003-02-29T00:00:00Z</date></plist>", "malformed <date>"},
        {"<plist><date>2003-01-01 00:00:00</date></plist>", "malformed <date>"},
        {"<plist><data>AAE=C</data></plist>", "malformed <data>"},
        {"<plist><data>A</data></plist>", "malformed <data>"},
        {"<plist><true>yes</true></plist>", "text in <true>"},
        {"<plist><string>&nbsp;</string></plist>", "unknown reference &nbsp;"},
        {"<plist><string>a & b</string></plist>", "malformed reference"},
        {"<plist><!-- open", "unterminated comment"},
        {"<!DOCTYPE plist [ <plist>", "unterminated DOCTYPE"},
        {"<plist version=1.0>", "malformed tag <plist>"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::fromData(c.document, &error)) << c.document;
        EXPECT_EQ(std::string("malformed property list: ") + c.reason, error) << c.document;
    }
}

class PropertyListFileTest : public testing::Test {
protected:
    // The full path of a name inside this test's temporary folder.
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
    testsupport::TempFolder folder_;
};

TEST_F(PropertyListFileTest, WritesIntoNewFoldersAndReadsBack) {
    const std::string file = path("deep/er/data.plist");
    ASSERT_TRUE(PropertyList::writeFile(sample(), file, PropertyList::Format::Binary));
    EXPECT_EQ(sample(), PropertyList::readFile(file));
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the binary header.
    EXPECT_EQ(0, folder_.read("deep/er/data.plist").rfind("bplist00", 0));
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_.path() / "deep/er"), fs::directory_iterator()));
}

// A null value in the array makes the second write fail.
TEST_F(PropertyListFileTest, AFailedWriteLeavesTheOldFileAlone) {
    const std::string file = path("keep.plist");
    ASSERT_TRUE(PropertyList::writeFile(Value(Value::Array{1}), file, PropertyList::Format::Xml));
    const std::string before = folder_.read("keep.plist");
    std::string error;
    EXPECT_FALSE(
        PropertyList::writeFile(Value(Value::Array{Value()}), file, PropertyList::Format::Xml, &error));
    EXPECT_EQ(before, folder_.read("keep.plist"));
    // Only the old file remains in the folder, so the failed write left nothing behind next to it.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
}

// "plain" is a file, so a path beneath it cannot be created as a folder.
TEST_F(PropertyListFileTest, WriteIntoAnUnwritablePlaceFails) {
    folder_.writeText("plain", "a file, not a folder");
    std::string error;
    EXPECT_FALSE(
        PropertyList::writeFile(Value(1), path("plain/inside.plist"), PropertyList::Format::Xml, &error));
    // Only checks that the error names the path, not its exact wording.
    EXPECT_NE(std::string::npos, error.find("plain"));
}

// A missing file reports "cannot read " and the path; a file that does not parse reports the path,
// a colon, and the parser's own reason.
TEST_F(PropertyListFileTest, MissingAndCorruptFilesFailWithThePath) {
    std::string error;
    EXPECT_FALSE(PropertyList::readFile(path("missing.plist"), &error));
    EXPECT_EQ("cannot read " + path("missing.plist"), error);
    folder_.writeText("bad.plist", "<plist><dict><key>a</key><string>x");
    EXPECT_FALSE(PropertyList::readFile(path("bad.plist"), &error));
    EXPECT_EQ(path("bad.plist") + ": malformed property list: unterminated <string>", error);
}

}  // namespace
}  // namespace platform
