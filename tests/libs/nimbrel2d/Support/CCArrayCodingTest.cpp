/*
 * Tests archiving a CCArray with the keyed archiver and decoding it again. Named is a small
 * codable object that stores one string under "name". SetUp registers a factory for its coding
 * class name so the unarchiver can rebuild it. archive encodes an array under "root" and returns
 * the data, or nothing plus error text. names lists the elements, writing "?" for any element that
 * is not a Named.
 */
#include <gtest/gtest.h>

#include <string>

#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace nimbrel2d {
namespace {

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::makeRef;
using platform::Object;
using platform::Ref;

class Named : public Object, public platform::Coding {
public:
    static Ref<Named> make(std::string name) {
        Ref<Named> made = makeRef<Named>();
        made->name = std::move(name);
        return made;
    }
    std::string codingClassName() const override { return "CCArrayCodingTestNamed"; }
    void encodeWithCoder(KeyedArchiver& coder) const override { coder.encodeValue("name", name); }
    std::string name;
};

class CCArrayCodingTest : public testing::Test {
protected:
    void SetUp() override {
        // The registered name must match codingClassName exactly, or archived Named objects could
        // not be rebuilt.
        KeyedUnarchiver::registerClass("CCArrayCodingTestNamed", [](KeyedUnarchiver& decoder) -> Ref<Object> {
            return Named::make(decoder.decodeValue("name").stringValue());
        });
    }

    // Returns no data when encoding fails, filling `error` if one is given.
    static std::optional<std::string> archive(const CCArray* array, std::string* error = nullptr) {
        KeyedArchiver archiver;
        archiver.encodeObject("root", array);
        return archiver.encodedData(error);
    }

    static std::vector<std::string> names(const CCArray* array) {
        std::vector<std::string> result;
        for (Object* object : *array) {
            auto* named = dynamic_cast<Named*>(object);
            // "?" marks elements that are not Named, such as a nested array.
            result.push_back(named ? named->name : "?");
        }
        return result;
    }
};

TEST_F(CCArrayCodingTest, RoundTripsItsObjectsInOrderIncludingNestedArrays) {
    CCArray* inner = CCArray::array();
    inner->addObject(Named::make("inner"));
    CCArray* array = CCArray::array();
    const Ref<Named> twice = Named::make("twice");
    array->addObject(Named::make("first"));
    array->addObject(twice);
    array->addObject(inner);
    // The same Named sits at slots 1 and 3.
    array->addObject(twice);

    const std::optional<std::string> data = archive(array);
    ASSERT_TRUE(data);
    std::optional<KeyedUnarchiver> decoder = KeyedUnarchiver::fromData(*data);
    ASSERT_TRUE(decoder);
    const Ref<CCArray> back = decoder->decodeObject<CCArray>("root");
    ASSERT_FALSE(decoder->failed()) << decoder->error();
    ASSERT_TRUE(back);
    decoder.reset();  // the unarchiver holds what it decoded until it goes
    // With the unarchiver gone, the array's count of 1 is the Ref's alone; the shared Named's
    // count of 2 is one per slot.
    EXPECT_EQ(1u, back->retainCount());
    ASSERT_EQ(4u, back->count());
    EXPECT_EQ((std::vector<std::string>{"first", "twice", "?", "twice"}), names(back));
    auto* innerBack = dynamic_cast<CCArray*>(back->objectAtIndex(2));
    ASSERT_NE(nullptr, innerBack);
    EXPECT_EQ(std::vector<std::string>{"inner"}, names(innerBack));
    // An object held twice is archived once and comes back as one object, held twice.
    EXPECT_EQ(back->objectAtIndex(1), back->objectAtIndex(3));
    EXPECT_EQ(2u, back->objectAtIndex(1)->retainCount());
}

TEST_F(CCArrayCodingTest, AnEmptyArrayRoundTrips) {
    const std::optional<std::string> data = archive(CCArray::array());
    ASSERT_TRUE(data);
    std::optional<KeyedUnarchiver> decoder = KeyedUnarchiver::fromData(*data);
    const Ref<CCArray> back = decoder->decodeObject<CCArray>("root");
    ASSERT_TRUE(back);
    EXPECT_EQ(0u, back->count());
}

// Objects the archiver cannot code make the whole archive fail, even though the first element
// codes fine.
TEST_F(CCArrayCodingTest, AnObjectThatCannotBeCodedFailsTheArchive) {
    CCArray* array = CCArray::array();
    array->addObject(Named::make("fine"));
    // A bare Object does not implement Coding, unlike Named.
    array->addObject(makeRef<Object>());
    std::string error;
    EXPECT_FALSE(archive(array, &error));
    // The failure must come with some error text.
    EXPECT_NE("", error);
}

}  // namespace
}  // namespace nimbrel2d
