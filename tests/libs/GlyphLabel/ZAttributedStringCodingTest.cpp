/*
 * Checks that ZAttributedString survives a round trip through KeyedArchiver and KeyedUnarchiver,
 * and that decoding refuses malformed archives. archive writes one object under "root" and returns
 * the data, or nothing plus an error text. unarchive reads the root back as a ZAttributedString,
 * or null. Forged and ForgedString write archives shaped like real ones but with fields the test
 * picks, so each malformed case can differ from a well-formed archive in a single point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "libs/GlyphLabel/ZAttributedString.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using platform::ArchivedItem;
using platform::Color;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::Ref;
using platform::Value;

// Returns std::nullopt when encoding fails; error, when given, receives the reason.
std::optional<std::string> archive(const platform::Coding* root, std::string* error = nullptr) {
    KeyedArchiver archiver;
    archiver.encodeObject("root", root);
    return archiver.encodedData(error);
}

Ref<ZAttributedString> unarchive(const std::string& data) {
    std::optional<KeyedUnarchiver> decoder = KeyedUnarchiver::fromData(data);
    // Data that fromData rejects and a root that decodeObject refuses both come back as null, so
    // tests check one kind of failure.
    return decoder ? decoder->decodeObject<ZAttributedString>("root") : nullptr;
}

TEST(ZAttributedStringCoding, ArchivesRoundTripWithTheirClass) {
    // The text is 12 UTF-16 units long, the emoji taking two, so the range {10, 2} covers exactly
    // the last two units.
    Ref<ZMutableAttributedString> string = Ref<ZMutableAttributedString>::adopt(
        new ZMutableAttributedString(u"caf\u00e9 \U0001F600 done", {{ZUnderlineStyleAttributeName, 1.0}}));
    string->addAttribute(ZForegroundColorAttributeName, Color{0.25f, 0.5f, 1, 0.75f}, {2, 5});
    string->addAttribute(ZBackgroundColorAttributeName, Color{0, 0, 0, 1}, {5, 2});
    // An empty map clears even the underline given at construction, so the archive also holds a
    // run with no attributes.
    string->setAttributes({}, {10, 2});
    const Ref<ZAttributedString> immutable = Ref<ZAttributedString>::adopt(string->copy());
    const Ref<ZAttributedString> empty = Ref<ZAttributedString>::adopt(new ZAttributedString());

    // Each string (mutable, its immutable copy, and empty) must come back equal and as the class
    // it was written as.
    for (const ZAttributedString* original :
         {static_cast<ZAttributedString*>(string.get()), immutable.get(), empty.get()}) {
        std::string error;
        const std::optional<std::string> data = archive(original, &error);
        ASSERT_TRUE(data) << error;
        const Ref<ZAttributedString> back = unarchive(*data);
        ASSERT_TRUE(back) << original->description();
        EXPECT_TRUE(back->isEqual(original)) << back->description() << " != " << original->description();
        // Without the class name, a mutable string could decode as an immutable one or the other
        // way round.
        EXPECT_EQ(original->className(), back->className());
    }
}

TEST(ZAttributedStringCoding, AFontCannotBeArchived) {
    testing::TestFonts fonts;
    ZFont* font = ZFont::fontWithCGFont(fonts.load(testing::monospaceFont()), 10);
    const Ref<ZAttributedString> string =
        Ref<ZAttributedString>::adopt(new ZAttributedString(u"a", {{ZFontAttributeName, Ref<ZFont>(font)}}));
    std::string error;
    EXPECT_FALSE(archive(string, &error));
    // The error text names the attribute that could not be written.
    EXPECT_NE(std::string::npos, error.find(ZFontAttributeName)) << error;
}

/// Writes what a string or a run would, with fields of the test's choosing.
class Forged : public platform::Object, public platform::Coding {
public:
    Forged(std::string className, std::vector<std::pair<std::string, ArchivedItem>> fields)
        : className_(std::move(className)), fields_(std::move(fields)) {}
    // Decoding sees this name instead of Forged's own, so a Forged can stand in for a string or a
    // run.
    std::string codingClassName() const override { return className_; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // Fields are written in vector order, exactly as given, with no checking of keys or value
        // types.
        for (const auto& [key, item] : fields_) coder.encodeItem(key, item);
    }

private:
    std::string className_;
    std::vector<std::pair<std::string, ArchivedItem>> fields_;
};

using Field = std::pair<std::string, ArchivedItem>;

// Both fields accept any ArchivedItem, so the index can be negative or text and the attributes
// need not be a dictionary.
Ref<Forged> forgedRun(Value index, ArchivedItem attributes = ArchivedItem::Dictionary{}) {
    return Ref<Forged>::adopt(
        new Forged("ZAttributeRun", {{"index", index}, {"attributes", std::move(attributes)}}));
}

/// The test's runs stay alive while the string is archived.
struct ForgedString {
    // Holds the forged runs, because the attributes array stores only raw Coding pointers to them
    // until data() has encoded them.
    std::vector<Ref<Forged>> runs;
    std::vector<Field> fields;

    // Field 0 is "buffer" and field 1 is "attributes"; the tests below overwrite them by position
    // to corrupt one of them.
    ForgedString(std::string text, std::vector<Ref<Forged>> forgedRuns) : runs(std::move(forgedRuns)) {
        ArchivedItem::Array items;
        // The cast selects ArchivedItem's object-reference form, so each run is encoded as a
        // nested object.
        for (const auto& run : runs) items.emplace_back(static_cast<const platform::Coding*>(run.get()));
        fields = {{"buffer", Value(std::move(text))}, {"attributes", std::move(items)}};
    }
    std::string data() const {
        const Ref<Forged> string = Ref<Forged>::adopt(new Forged("ZAttributedString", fields));
        // value() throws if encoding fails, so a forged archive that cannot even be written fails
        // the test loudly instead of passing as a refusal.
        return archive(string).value();
    }
};

TEST(ZAttributedStringCoding, MalformedArchivesAreRefused) {
    // A colour is read back from a dictionary of its four named components.
    const ArchivedItem red =
        Value(Value::Dictionary{{"red", 1.0}, {"green", 0.0}, {"blue", 0.0}, {"alpha", 1.0}});
    const ArchivedItem underline = ArchivedItem::Dictionary{{ZUnderlineStyleAttributeName, Value(1)}};
    // A well-formed one first, so the refusals below are the cases' own doing; its equal neighbours merge.
    const Ref<ZAttributedString> good = unarchive(
        ForgedString("hello", {forgedRun(0),
                               forgedRun(1, ArchivedItem::Dictionary{{ZForegroundColorAttributeName, red}}),
                               forgedRun(2, underline), forgedRun(4, underline)})
            .data());
    ASSERT_TRUE(good);
    // The runs at 0, 1, 2 and 4 decode to three: the runs at 2 and 4 carry equal underlines and
    // merge into "llo".
    EXPECT_EQ(
        "\"h\" {} \"e\" {ZForegroundColorAttributeName: RGBA(1, 0, 0, 1)} \"llo\" "
        "{ZUnderlineStyleAttributeName: 1}",
        good->description());

    // Each case must be refused. Runs must exist, start at 0, strictly increase and start inside
    // the text; a run at 5 in a five-unit text covers nothing. Indices must be non-negative
    // numbers, and attributes must be a dictionary of values of the right type. A colour needs all
    // four components and values within float range, and NaN is refused.
    struct Case {
        const char* name;
        ForgedString string;
    } cases[] = {
        {"runs not starting at 0", {"hello", {forgedRun(1)}}},
        {"no runs at all", {"hello", {}}},
        {"runs going back", {"hello", {forgedRun(0), forgedRun(3, underline), forgedRun(2)}}},
        {"two runs at one index", {"hello", {forgedRun(0), forgedRun(2, underline), forgedRun(2)}}},
        {"a run at the text's end", {"hello", {forgedRun(0), forgedRun(5, underline)}}},
        {"a run past the text's end", {"hello", {forgedRun(0), forgedRun(9, underline)}}},
        {"a run after an empty text", {"", {forgedRun(0), forgedRun(1, underline)}}},
        {"a negative index", {"hello", {forgedRun(-1)}}},
        {"an index that is not a number", {"hello", {forgedRun(Value("0"))}}},
        {"attributes that are a number", {"hello", {forgedRun(0, Value(3))}}},
        {"attributes that are an array", {"hello", {forgedRun(0, ArchivedItem::Array{})}}},
        {"an attribute value that is text",
         {"hello",
          {forgedRun(0, ArchivedItem::Dictionary{{ZUnderlineStyleAttributeName, Value("single")}})}}},
        {"a number that is not a number",
         {"hello",
          {forgedRun(0, ArchivedItem::Dictionary{{ZUnderlineStyleAttributeName, Value(std::nan(""))}})}}},
        {"a colour too bright for its components",
         {"hello",
          {forgedRun(0,
                     ArchivedItem::Dictionary{
                         {ZForegroundColorAttributeName,
                          Value(Value::Dictionary{
                              {"red", 1e300}, {"green", 0.0}, {"blue", 0.0}, {"alpha", 1.0}})}})}}},
        {"a colour without alpha",
         {"hello",
          {forgedRun(
              0,
              ArchivedItem::Dictionary{
                  {ZForegroundColorAttributeName,
                   Value(Value::Dictionary{{"red", 1.0}, {"green", 0.0}, {"blue", 0.0}, {"hue", 1.0}})}})}}},
    };
    for (Case& c : cases) EXPECT_FALSE(unarchive(c.string.data())) << c.name;

    // The last three cases corrupt the string's own fields rather than a run's.
    ForgedString notText("hello", {forgedRun(0)});
    notText.fields[0].second = Value(5);
    EXPECT_FALSE(unarchive(notText.data())) << "a buffer that is not text";
    ForgedString runsNotArray("hello", {forgedRun(0)});
    // A lone run object sits where the array of runs belongs.
    runsNotArray.fields[1].second =
        ArchivedItem(static_cast<const platform::Coding*>(runsNotArray.runs[0].get()));
    EXPECT_FALSE(unarchive(runsNotArray.data())) << "one run where the array belongs";
    ForgedString notRuns("hello", {forgedRun(0)});
    const ForgedString inner("x", {forgedRun(0)});
    // The nested string goes into runs so it stays alive until notRuns.data() has encoded it.
    notRuns.runs.push_back(Ref<Forged>::adopt(new Forged("ZAttributedString", inner.fields)));
    notRuns.fields[1].second =
        ArchivedItem::Array{static_cast<const platform::Coding*>(notRuns.runs[1].get())};
    EXPECT_FALSE(unarchive(notRuns.data())) << "a string where a run belongs";
}

}  // namespace
}  // namespace glyphlabel
