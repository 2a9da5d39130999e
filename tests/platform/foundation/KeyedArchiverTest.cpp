/*
 * Checks KeyedArchiver and KeyedUnarchiver, which turn values and Coding objects stored under
 * string keys into a binary property list and back. Decoding builds objects through factories
 * registered by coding class name, so SetUp registers one for Item and one for Other before each
 * test. An object reached more than once is written once and comes back as one instance, while
 * cycles and null objects fail the archive. The unarchiver stops at the first error and gives
 * nothing afterwards. Hand-built property lists cover first-version archives, which hold objects
 * in place, and malformed input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

/// A coded object with a value field, an optional child and a list of children.
class Item : public Object, public Coding {
public:
    // Makes an Item with the given name and count and no child or children.
    static Ref<Item> make(std::string name, int count) {
        Ref<Item> item = makeRef<Item>();
        item->name = std::move(name);
        item->count = count;
        return item;
    }
    std::string codingClassName() const override { return "TestItem"; }
    // Writes the two fields as values and the child and children as objects. The child is passed
    // even when it is null, and a grandchild with no child decodes with none.
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeValue("name", name);
        coder.encodeValue("count", count);
        coder.encodeObject("child", child.get());
        std::vector<const Coding*> list;
        for (const Ref<Item>& item : children) list.push_back(item.get());
        coder.encodeObjects("children", list);
    }
    // The factory registered for "TestItem". It reads the fields back under the same keys and gets
    // the child and children through the typed decoders. So a nested object of another class fails
    // the unarchiving.
    static Ref<Object> decode(KeyedUnarchiver& decoder) {
        // Refuses like an initialiser that returns nil.
        if (decoder.decodeValue("name").stringValue() == "refuse") return nullptr;
        Ref<Item> item =
            make(decoder.decodeValue("name").stringValue(), decoder.decodeValue("count").intValue());
        item->child = decoder.decodeObject<Item>("child");
        item->children = decoder.decodeObjects<Item>("children");
        return item;
    }

    // The fields are public, so the tests build and inspect item trees directly.
    std::string name;
    int count = 0;
    Ref<Item> child;
    std::vector<Ref<Item>> children;
};

/// Another coded class, to try the typed decoders with the wrong one.
class Other : public Object, public Coding {
public:
    // Encodes nothing, and its factory makes a bare Other, so it serves only to be decoded where
    // an Item is expected.
    std::string codingClassName() const override { return "TestOther"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
};

class KeyedArchiverTest : public testing::Test {
protected:
    // Registering before every test lets each test decode both classes.
    void SetUp() override {
        KeyedUnarchiver::registerClass("TestItem", &Item::decode);
        KeyedUnarchiver::registerClass("TestOther",
                                       [](KeyedUnarchiver&) -> Ref<Object> { return makeRef<Other>(); });
    }

    // Runs encode on a fresh archiver and returns its bytes. An encoding failure is reported as a
    // test failure with the archiver's error, and then the empty string is returned.
    static std::string archive(const std::function<void(KeyedArchiver&)>& encode) {
        KeyedArchiver archiver;
        encode(archiver);
        std::string error;
        std::optional<std::string> data = archiver.encodedData(&error);
        EXPECT_TRUE(data) << error;
        return data.value_or("");
    }

    /// Bytes of a hand-made first-version archive whose top-level keys are `top`.
    static std::string rawArchive(Value top) {
        // No $objects table is given, and a first-version archive is read without one.
        return *PropertyList::toData(
            Value(
                Value::Dictionary{{"$archiver", "KeyedArchiver"}, {"$version", 1}, {"$top", std::move(top)}}),
            PropertyList::Format::Binary);
    }
};

TEST_F(KeyedArchiverTest, RoundTripsValuesNestedObjectsAndArraysOfThem) {
    Ref<Item> root = Item::make("root", 1);
    root->child = Item::make("child", 2);
    root->child->child = Item::make("grandchild", 3);
    root->children = {Item::make("a", 10), Item::make("b", 11)};
    const std::string data = archive([&](KeyedArchiver& a) {
        a.encodeObject("root", root.get());
        a.encodeValue("settings", Value(Value::Dictionary{{"volume", 0.5}, {"on", true}}));
    });

    // fromData gives no unarchiver when the bytes are not an archive at all. Errors in single
    // entries show later through failed() and error().
    std::optional<KeyedUnarchiver> decoder = KeyedUnarchiver::fromData(data);
    ASSERT_TRUE(decoder);
    Ref<Item> back = decoder->decodeObject<Item>("root");
    ASSERT_FALSE(decoder->failed()) << decoder->error();
    ASSERT_TRUE(back);
    // Decoding makes new objects rather than handing back the encoded ones.
    EXPECT_NE(root.get(), back.get());
    EXPECT_EQ("root", back->name);
    EXPECT_EQ(1, back->count);
    ASSERT_TRUE(back->child && back->child->child);
    EXPECT_EQ("grandchild", back->child->child->name);
    EXPECT_FALSE(back->child->child->child);
    ASSERT_EQ(2u, back->children.size());
    EXPECT_EQ("b", back->children[1]->name);
    EXPECT_EQ(11, back->children[1]->count);
    EXPECT_TRUE(decoder->decodeValue("settings")["on"].asBoolean());
    // Keys that were never encoded give a null value, no object and an empty list.
    EXPECT_TRUE(decoder->decodeValue("missing").isNull());
    EXPECT_FALSE(decoder->decodeObject("missing"));
    EXPECT_TRUE(decoder->decodeObjects("missing").empty());
    // allKeys lists the two top-level keys that were encoded.
    EXPECT_EQ((std::vector<std::string>{"root", "settings"}), decoder->allKeys());
    // Destroying the unarchiver first means any reference it held is gone before the count is
    // read.
    decoder.reset();
    EXPECT_EQ(1u, back->retainCount());  // owned by the handle alone once the unarchiver is gone
}

TEST_F(KeyedArchiverTest, ValuesKeepNullsDecimalsDatesAndBooleansAtAnyDepth) {
    // The record mixes an integer, a string, a null, a decimal, a date, a boolean and a
    // dictionary. That dictionary holds nulls and a user key "$null", and the whole record must
    // come back equal.
    const Value record(Value::Array{
        1291234567, "UI_START", Value(), Value(*Decimal::fromText("0.10")), Value(Value::Date{12.5}), true,
        Value(Value::Dictionary{{"none", Value()}, {"list", Value::Array{Value(), false}}, {"$null", 1}})});
    const std::string data = archive([&](KeyedArchiver& a) { a.encodeValue("record", record); });
    auto decoder = KeyedUnarchiver::fromData(data);
    const Value back = decoder->decodeValue("record");
    ASSERT_FALSE(decoder->failed()) << decoder->error();
    EXPECT_EQ(record, back);
    // The boolean comes back as a boolean, not as the integer 1.
    EXPECT_TRUE(back.asArray()[5].isBoolean());
    // The decimal keeps its number but returns in canonical text, so "0.10" reads "0.1".
    EXPECT_EQ("0.1", back.asArray()[3].asDecimal().text());
    EXPECT_TRUE(back.asArray()[6]["none"].isNull());
    // A key whose value is null stays in the dictionary.
    EXPECT_TRUE(back.asArray()[6].asDictionary().contains("none"));
}

TEST_F(KeyedArchiverTest, AnArrayOfObjectsAtTheTopAsTheQueuesKeepThem) {
    Ref<Item> first = Item::make("first", 1), second = Item::make("second", 2);
    const std::string data = archive([&](KeyedArchiver& a) {
        // Objects encoded as a list under one top-level key come back in the same order.
        a.encodeObjects("root", {first.get(), second.get()});
    });
    auto decoder = KeyedUnarchiver::fromData(data);
    std::vector<Ref<Item>> items = decoder->decodeObjects<Item>("root");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("first", items[0]->name);
    EXPECT_EQ("second", items[1]->name);
}

TEST_F(KeyedArchiverTest, ObjectsWhoseFactoryRefusesDecodeAsNull) {
    Ref<Item> kept = Item::make("kept", 1), refused = Item::make("refuse", 2);
    const std::string data = archive([&](KeyedArchiver& a) {
        a.encodeObject("one", refused.get());
        a.encodeObjects("list", {refused.get(), kept.get()});
    });
    auto decoder = KeyedUnarchiver::fromData(data);
    // A factory that returns null gives no object for that key. In a list the refused entry is
    // dropped, leaving one item, and neither case fails the unarchiver.
    EXPECT_FALSE(decoder->decodeObject("one"));
    std::vector<Ref<Object>> list = decoder->decodeObjects("list");
    ASSERT_EQ(1u, list.size());
    EXPECT_FALSE(decoder->failed());
}

TEST_F(KeyedArchiverTest, AnObjectContainingItselfFailsTheArchive) {
    Ref<Item> loop = Item::make("loop", 1);
    loop->child = Item::make("inner", 2);
    // The root's child lists the root among its children, so encoding meets the root again while
    // still inside it.
    loop->child->children = {loop};
    KeyedArchiver archiver;
    archiver.encodeObject("root", loop.get());
    std::string error;
    // The failure shows only when the data is asked for, and the error names the class.
    EXPECT_FALSE(archiver.encodedData(&error));
    EXPECT_EQ("an object of class TestItem contains itself", error);
    loop->child->children.clear();  // break the cycle for the handles
}

TEST_F(KeyedArchiverTest, AnObjectReachedTwiceIsWrittenOnceAndComesBackAsOne) {
    Ref<Item> shared = Item::make("shared", 7);
    Ref<Item> root = Item::make("root", 1);
    root->child = shared;
    root->children = {shared, shared};
    KeyedArchiver archiver;
    archiver.encodeObject("root", root.get());
    archiver.encodeObject("again", shared.get());
    const std::string data = *archiver.encodedData();
    // The object table holds only the root and the shared item, although the shared item is
    // encoded four times.
    EXPECT_EQ(2u, (*PropertyList::fromData(data))["$objects"].asArray().size());

    auto decoder = KeyedUnarchiver::fromData(data);
    Ref<Item> back = decoder->decodeObject<Item>("root");
    ASSERT_TRUE(back);
    ASSERT_EQ(2u, back->children.size());
    // Every reference to the shared item decodes to the same instance, including the one under a
    // separate top-level key.
    EXPECT_EQ(back->child.get(), back->children[0].get());
    EXPECT_EQ(back->child.get(), back->children[1].get());
    EXPECT_EQ(back->child.get(), decoder->decodeObject<Item>("again").get());
}

TEST_F(KeyedArchiverTest, DictionariesAndArraysOfObjectsNestToAnyDepth) {
    Ref<Item> a = Item::make("a", 1), b = Item::make("b", 2);
    // Items nest dictionaries and arrays that mix objects and plain values, and object a appears
    // in two places.
    const ArchivedItem item(ArchivedItem::Dictionary{
        {"none", ArchivedItem::Array{a.get(), b.get()}},
        {"board", ArchivedItem::Dictionary{{"first", a.get()}, {"count", Value(2)}}},
    });
    const std::string data = archive([&](KeyedArchiver& archiver) { archiver.encodeItem("root", item); });
    auto decoder = KeyedUnarchiver::fromData(data);
    // decodeItem returns a tree whose nodes are read through dictionary(), array(), object() and
    // value(), each giving a pointer to that kind of content.
    const UnarchivedItem back = decoder->decodeItem("root");
    ASSERT_FALSE(decoder->failed()) << decoder->error();
    const UnarchivedItem::Dictionary* top = back.dictionary();
    ASSERT_TRUE(top);
    ASSERT_EQ(2u, top->size());
    // Decoded dictionaries are lists of key and value pairs in written order: none comes before
    // board, and inside board, first comes before count.
    EXPECT_EQ("none", (*top)[0].first);
    const UnarchivedItem::Array* none = (*top)[0].second.array();
    ASSERT_TRUE(none && none->size() == 2);
    // object() points at the decoded handle, and get() gives the object that handle holds.
    auto* first = dynamic_cast<Item*>((*none)[0].object()->get());
    ASSERT_TRUE(first);
    EXPECT_EQ("a", first->name);
    const UnarchivedItem::Dictionary* board = (*top)[1].second.dictionary();
    ASSERT_TRUE(board);
    // Both places that held a decode to the same object.
    EXPECT_EQ(first, (*board)[0].second.object()->get());
    EXPECT_EQ(Value(2), *(*board)[1].second.value());

    KeyedArchiver withNull;
    // A null object inside an item fails the archive, and the error names the top-level key.
    withNull.encodeItem("root", ArchivedItem::Array{static_cast<const Coding*>(nullptr)});
    std::string error;
    EXPECT_FALSE(withNull.encodedData(&error));
    EXPECT_EQ("a null object under key root", error);
}

TEST_F(KeyedArchiverTest, FirstVersionArchivesStillRead) {
    // Objects written in place and plain values, as the first version wrote them.
    const Value child(
        Value::Dictionary{{"$class", "TestItem"}, {"$keys", Value::Dictionary{{"name", "child"}}}});
    const Value root(Value::Dictionary{
        {"$class", "TestItem"},
        {"$keys", Value::Dictionary{
                      {"name", "root"}, {"count", 3}, {"child", child}, {"children", Value::Array{child}}}}});
    // The $decimal tag in a plain value is read as an ordinary key here, so its text comes back
    // unchanged.
    auto decoder = KeyedUnarchiver::fromData(rawArchive(
        Value::Dictionary{{"root", root}, {"plain", Value::Dictionary{{"$decimal", "kept as written"}}}}));
    ASSERT_TRUE(decoder);
    Ref<Item> back = decoder->decodeObject<Item>("root");
    ASSERT_FALSE(decoder->failed()) << decoder->error();
    EXPECT_EQ("root", back->name);
    EXPECT_EQ(3, back->count);
    EXPECT_EQ("child", back->child->name);
    EXPECT_EQ("child", back->children.at(0)->name);
    EXPECT_EQ("kept as written", decoder->decodeValue("plain")["$decimal"].asString());
    // decodeItem reads the same first-version root as an object.
    const UnarchivedItem item = decoder->decodeItem("root");
    ASSERT_TRUE(item.object());
    EXPECT_EQ("root", dynamic_cast<Item&>(**item.object()).name);
}

TEST_F(KeyedArchiverTest, MalformedReferencesAndTaggedEntriesFailTheUnarchiving) {
    // The record is an Item whose child refers to table index 0, which is the record itself.
    const Value record(Value::Dictionary{
        {"$class", "TestItem"}, {"$keys", Value::Dictionary{{"child", Value::Dictionary{{"$ref", 0}}}}}});
    // Each case builds a second-version archive from an object table and one top-level entry. A
    // $ref is an index into the table, so 0 into an empty table and -1 are malformed, and a
    // reference where a value is expected is unexpected. A $decimal whose text is not a number,
    // and an unknown $ tag inside an array, are malformed values.
    const struct {
        Value objects;
        Value entry;
        bool asValue;
        const char* error;
    } cases[] = {
        {Value::Array{}, Value::Dictionary{{"$ref", 0}}, false, "malformed object under key root"},
        {Value::Array{record}, Value::Dictionary{{"$ref", -1}}, false, "malformed object under key root"},
        {Value::Array{record}, Value::Dictionary{{"$ref", 0}}, false,
         "an object contains itself under key child"},
        {Value::Array{record}, Value::Dictionary{{"$ref", 0}}, true, "unexpected object under key root"},
        {Value::Array{}, Value::Dictionary{{"$decimal", "1.2.3"}}, true, "malformed value under key root"},
        {Value::Array{}, Value::Array{Value::Dictionary{{"$other", 1}}}, true,
         "malformed value under key root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string data =
            *PropertyList::toData(Value(Value::Dictionary{{"$archiver", "KeyedArchiver"},
                                                          {"$version", 2},
                                                          {"$objects", c.objects},
                                                          {"$top", Value::Dictionary{{"root", c.entry}}}}),
                                  PropertyList::Format::Binary);
        auto decoder = KeyedUnarchiver::fromData(data);
        ASSERT_TRUE(decoder);
        if (c.asValue) {
            EXPECT_TRUE(decoder->decodeValue("root").isNull());
        } else {
            EXPECT_FALSE(decoder->decodeObject("root"));
        }
        // The error names the key of the entry where decoding stopped, so a self-reference reports
        // child, not root.
        EXPECT_EQ(c.error, decoder->error());
    }
}

TEST_F(KeyedArchiverTest, UnknownClassesWrongClassesAndMalformedEntriesFailTheUnarchiving) {
    const Value item(Value::Dictionary{{"$class", "TestItem"}, {"$keys", Value::Dictionary{{"name", "x"}}}});
    // The entries are in first-version form. Each case decodes one key as an object or as a list
    // and expects the unarchiver to fail with the given message. The failing inputs are an unknown
    // class, a record without $keys, a plain string, a single object where a list is wanted, a
    // list holding a non-object, and a nested child of unknown class.
    const struct {
        Value top;
        const char* key;
        bool asArray;
        const char* error;
    } cases[] = {
        {Value::Dictionary{{"root", Value::Dictionary{{"$class", "Gone"}, {"$keys", Value::Dictionary{}}}}},
         "root", false, "unknown class Gone under key root"},
        {Value::Dictionary{{"root", Value::Dictionary{{"$class", "TestItem"}}}}, "root", false,
         "malformed object under key root"},
        {Value::Dictionary{{"root", "just a string"}}, "root", false, "malformed object under key root"},
        {Value::Dictionary{{"root", item}}, "root", true, "malformed array under key root"},
        {Value::Dictionary{{"root", Value::Array{item, 5}}}, "root", true, "malformed object under key root"},
        // Nested: the child of a known object is of an unknown class.
        {Value::Dictionary{
             {"root",
              Value::Dictionary{
                  {"$class", "TestItem"},
                  {"$keys",
                   Value::Dictionary{
                       {"child", Value::Dictionary{{"$class", "Gone"}, {"$keys", Value::Dictionary{}}}}}}}}},
         "root", false, "unknown class Gone under key child"},
        {Value::Dictionary{
             {"root",
              Value::Dictionary{
                  {"$class", "TestItem"},
                  {"$keys",
                   Value::Dictionary{{"child", Value::Dictionary{{"$class", "TestOther"},
                                                                 {"$keys", Value::Dictionary{}}}}}}}}},
         "root", false, "unexpected class Other under key child"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // decodeObject without a type takes any registered class, so the wrong-class failure comes
        // from the typed decoder inside Item's factory.
        auto decoder = KeyedUnarchiver::fromData(rawArchive(c.top));
        ASSERT_TRUE(decoder);
        if (c.asArray) {
            EXPECT_TRUE(decoder->decodeObjects(c.key).empty());
        } else {
            EXPECT_FALSE(decoder->decodeObject(c.key));
        }
        EXPECT_TRUE(decoder->failed());
        EXPECT_EQ(c.error, decoder->error());
        // Once failed, nothing more comes out of it.
        EXPECT_TRUE(decoder->decodeValue(c.key).isNull());
    }
}

TEST_F(KeyedArchiverTest, DataThatIsNotAKeyedArchiveIsRefused) {
    // Each of these lacks something an archive needs: bytes that form no property list, no
    // $archiver, an array at the top, the unknown version 3, a version 2 without $objects, and a
    // $top that is no dictionary. Each must be refused with an error.
    const std::string cases[] = {
        "",
        "garbage",
        *PropertyList::toData(Value(Value::Dictionary{{"root", 1}}), PropertyList::Format::Binary),
        *PropertyList::toData(Value(Value::Array{1}), PropertyList::Format::Xml),
        *PropertyList::toData(
            Value(Value::Dictionary{
                {"$archiver", "KeyedArchiver"}, {"$version", 3}, {"$top", Value::Dictionary{}}}),
            PropertyList::Format::Binary),
        *PropertyList::toData(  // the current version needs its object table
            Value(Value::Dictionary{
                {"$archiver", "KeyedArchiver"}, {"$version", 2}, {"$top", Value::Dictionary{}}}),
            PropertyList::Format::Binary),
        *PropertyList::toData(
            Value(Value::Dictionary{{"$archiver", "KeyedArchiver"}, {"$version", 1}, {"$top", 3}}),
            PropertyList::Format::Binary),
    };
    for (const std::string& data : cases) {
        std::string error;
        EXPECT_FALSE(KeyedUnarchiver::fromData(data, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(KeyedArchiverTest, FilesAreWrittenWholeAndReadBack) {
    const testsupport::TempFolder temporary;
    const auto folder = temporary.path() / "archive";  // made by the first write
    const std::string path = (folder / "PostManager").string();
    Ref<Item> item = Item::make("queued", 4);
    KeyedArchiver archiver;
    archiver.encodeObjects("root", {item.get()});
    ASSERT_TRUE(archiver.writeToFile(path));

    KeyedArchiver broken;
    // This archive cannot be written, and the read below still finds the first one.
    broken.encodeValue("root", Value(Value::Array{Value(Value::Date{1e300})}));
    EXPECT_FALSE(broken.writeToFile(path));  // the good file stays

    auto decoder = KeyedUnarchiver::fromFile(path);
    ASSERT_TRUE(decoder);
    std::vector<Ref<Item>> items = decoder->decodeObjects<Item>("root");
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("queued", items[0]->name);

    std::string error;
    EXPECT_FALSE(KeyedUnarchiver::fromFile((folder / "missing").string(), &error));
    // A missing file is refused with an error naming its path.
    EXPECT_EQ("cannot read " + (folder / "missing").string(), error);
}

}  // namespace
}  // namespace platform
