#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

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

class PropertyListTest : public testing::TestWithParam<PropertyList::Format> {};

/// A binary list of n arrays, each holding the next `fanOut` times: built by hand, since no writer
/// makes such a file on purpose.
std::string hostileBinaryChain(std::uint32_t n, int fanOut = 1) {
    auto bigEndian = [](std::string& out, std::uint64_t value, int size) {
        for (int k = size - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    std::string data = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::uint32_t i = 0; i < n; ++i) {
        offsets.push_back(data.size());
        if (i + 1 < n) {
            data += static_cast<char>(0xA0 | fanOut);
            for (int k = 0; k < fanOut; ++k) bigEndian(data, i + 1, 4);
        } else {
            data += static_cast<char>(0xA0);
        }
    }
    const std::uint64_t table = data.size();
    for (std::uint64_t offset : offsets) bigEndian(data, offset, 4);
    data += std::string(6, '\0');
    data += static_cast<char>(4);
    data += static_cast<char>(4);
    bigEndian(data, n, 8);
    bigEndian(data, 0, 8);
    bigEndian(data, table, 8);
    return data;
}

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
    EXPECT_TRUE((*back)["on"].isBoolean());
}

TEST_P(PropertyListTest, RefusesValuesWithoutAPropertyListForm) {
    std::string error;
    EXPECT_FALSE(PropertyList::toData(Value(Value::Array{1, Value()}), GetParam(), &error));
    EXPECT_EQ("a null value has no property-list form", error);
    EXPECT_FALSE(PropertyList::toData(Value(Value::Date{1e12}), GetParam(), &error));
    EXPECT_EQ("date out of the property-list range", error);
}

TEST(PropertyListDates, BinaryKeepsFractionsOfSecondsAndXmlWholeSeconds) {
    const Value date(Value::Date{123456.25});
    const auto binary = PropertyList::fromData(*PropertyList::toData(date, PropertyList::Format::Binary));
    EXPECT_DOUBLE_EQ(123456.25, binary->asDate().secondsSince2001);
    const auto xml = PropertyList::fromData(*PropertyList::toData(date, PropertyList::Format::Xml));
    EXPECT_EQ(123456, xml->asDate().secondsSince2001);
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListTest,
                         testing::Values(PropertyList::Format::Xml, PropertyList::Format::Binary));

TEST(PropertyListReading, ReadsHandWrittenXml) {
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
        SCOPED_TRACE(bytes.substr(0, 40));
        std::string error;
        EXPECT_FALSE(PropertyList::fromData(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

Value nested(int depth) {
    Value value(Value::Array{});
    for (int i = 1; i < depth; ++i) value = Value(Value::Array{std::move(value), Value::Dictionary{}});
    return value;
}

TEST_P(PropertyListTest, AcceptsDeepNestingUpToTheLimit) {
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
        for (int i = 0; i < 200000; ++i) bytes += "<array>";
        bytes = "<plist>" + bytes;
    } else {
        bytes = hostileBinaryChain(200000);
    }
    EXPECT_FALSE(PropertyList::fromData(bytes, &error));
    EXPECT_EQ("malformed or too deeply nested property list", error);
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

class PropertyListFileTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
    testsupport::TempFolder folder_;
};

TEST_F(PropertyListFileTest, WritesIntoNewFoldersAndReadsBack) {
    const std::string file = path("deep/er/data.plist");
    ASSERT_TRUE(PropertyList::writeFile(sample(), file, PropertyList::Format::Binary));
    EXPECT_EQ(sample(), PropertyList::readFile(file));
    EXPECT_EQ(0, folder_.read("deep/er/data.plist").rfind("bplist00", 0));
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_.path() / "deep/er"), fs::directory_iterator()));
}

TEST_F(PropertyListFileTest, AFailedWriteLeavesTheOldFileAlone) {
    const std::string file = path("keep.plist");
    ASSERT_TRUE(PropertyList::writeFile(Value(Value::Array{1}), file, PropertyList::Format::Xml));
    const std::string before = folder_.read("keep.plist");
    std::string error;
    EXPECT_FALSE(
        PropertyList::writeFile(Value(Value::Array{Value()}), file, PropertyList::Format::Xml, &error));
    EXPECT_EQ(before, folder_.read("keep.plist"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
}

TEST_F(PropertyListFileTest, WriteIntoAnUnwritablePlaceFails) {
    folder_.writeText("plain", "a file, not a folder");
    std::string error;
    EXPECT_FALSE(
        PropertyList::writeFile(Value(1), path("plain/inside.plist"), PropertyList::Format::Xml, &error));
    EXPECT_NE(std::string::npos, error.find("plain"));
}

TEST_F(PropertyListFileTest, MissingAndCorruptFilesFailWithThePath) {
    std::string error;
    EXPECT_FALSE(PropertyList::readFile(path("missing.plist"), &error));
    EXPECT_EQ("cannot read " + path("missing.plist"), error);
    folder_.writeText("bad.plist", "<plist><dict><key>a</key><string>x");
    EXPECT_FALSE(PropertyList::readFile(path("bad.plist"), &error));
    EXPECT_EQ(path("bad.plist") + ": malformed property list", error);
}

}  // namespace
}  // namespace platform
