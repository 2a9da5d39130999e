/*
 * Exercises how ZMutableAttributedString keeps its attributes as runs, each with a start index.
 * Edits must split runs where attributes change and merge neighbours whose attributes become
 * equal. Scripted and random edits go both to the string and to CharacterModel, which keeps one
 * attribute set per character, and matchesModel compares the two after every edit. Further tests
 * cover longest-effective-range lookups, range errors and their texts, substrings, copies,
 * descriptions, and enumeration, including a block that edits the string it walks.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "libs/GlyphLabel/ZAttributedString.h"
#include "tests/libs/GlyphLabel/AttributedStringModel.h"
#include "tests/support/Expect.h"

namespace glyphlabel {
namespace {

using namespace testing;
using platform::Color;
using platform::Ref;
using Kind = Edit::Kind;

const Color kRedInk{1, 0, 0, 1}, kBlueInk{0, 0, 1, 1};
const ZAttributes kRedText{{ZForegroundColorAttributeName, kRedInk}};
const ZAttributes kBlueText{{ZForegroundColorAttributeName, kBlueInk}};
const ZAttributes kUnderlined{{ZUnderlineStyleAttributeName, 1.0}};

Ref<ZMutableAttributedString> mutableString(std::u16string text, const ZAttributes& attributes = {}) {
    return Ref<ZMutableAttributedString>::adopt(new ZMutableAttributedString(std::move(text), attributes));
}

// Run start indices in order; a string with runs starting at 0, 3 and 6 gives {0, 3, 6}.
std::vector<std::size_t> runIndices(const ZAttributedString& string) {
    std::vector<std::size_t> indices;
    for (const auto& run : string.attributes()) indices.push_back(run->index());
    return indices;
}

/// "abc" "def" "ghi": red, blue, red.
Ref<ZMutableAttributedString> threeRuns() {
    // Red everywhere, then blue over 3 to 6, which splits the red run in two.
    Ref<ZMutableAttributedString> string = mutableString(u"abcdefghi", kRedText);
    string->setAttributes(kBlueText, {3, 3});
    return string;
}

// Each step edits the string left by the steps before it; after each, the runs keep their rules
// and agree with the per-character model.
TEST(ZAttributedString, EditsSplitAndMergeRunsAsTheCharacterModelSays) {
    // Each step names its edit and the run starts it must leave. For example, inserting "XY" at 2
    // into the all-red "abcghi" gives runs at 0, 2 and 4, because plain text brings no attributes
    // and splits the red run. Replacing "bX" with underlined "uu" then leaves a at 0, uu at 1, Y
    // at 3 and "cghi" at 4.
    struct Step {
        const char* name;
        Edit edit;
        std::vector<std::size_t> runs;
    } steps[] = {
        {"colour the middle third", {Kind::Add, {3, 3}, kRedText}, {0, 3, 6}},
        {"colour the rest the same", {Kind::Add, {0, 3}, kRedText}, {0, 6}},
        {"and the last third", {Kind::Add, {6, 3}, kRedText}, {0}},
        {"underline the middle", {Kind::Add, {3, 3}, kUnderlined}, {0, 3, 6}},
        {"delete the whole middle run", {Kind::Delete, {3, 3}}, {0}},
        {"plain text into the coloured run", {Kind::ReplaceWithText, {2, 0}, {}, u"XY"}, {0, 2, 4}},
        {"replace across two runs", {Kind::ReplaceWithAttributed, {1, 2}, kUnderlined, u"uu"}, {0, 1, 3, 4}},
        {"remove the colour everywhere", {Kind::Remove, {0, 8}, kRedText}, {0, 1, 3}},
        {"set over a run's edges", {Kind::Set, {2, 3}, kBlueText}, {0, 1, 2, 5}},
        {"append at the end", {Kind::ReplaceWithAttributed, {8, 0}, kBlueText, u"!"}, {0, 1, 2, 5, 8}},
        {"insert at the start", {Kind::ReplaceWithText, {0, 0}, {}, u">"}, {0, 2, 3, 6, 9}},
        {"delete everything", {Kind::Delete, {0, 10}}, {0}},
        {"text into the empty string", {Kind::ReplaceWithAttributed, {0, 0}, kRedText, u"new"}, {0}},
    };
    Ref<ZMutableAttributedString> string = mutableString(u"abcdefghi");
    CharacterModel model(u"abcdefghi");
    for (const Step& step : steps) {
        // The same edit goes to the string and to the model before they are compared, so every
        // step starts from agreeing states.
        step.edit.applyTo(*string);
        step.edit.applyTo(model);
        EXPECT_TRUE(matchesModel(*string, model)) << step.name;
        EXPECT_EQ(step.runs, runIndices(*string)) << step.name << ": " << string->description();
    }
}

TEST(ZAttributedString, DeletingTheWholeTextKeepsOneRunWithoutAttributes) {
    Ref<ZMutableAttributedString> string = threeRuns();
    // Deleting all nine units leaves one run at 0 with no attributes, not an empty run list; the
    // decoder refuses a string without runs.
    string->deleteCharactersInRange({0, 9});
    ASSERT_EQ(1u, string->attributes().size());
    EXPECT_EQ(0u, string->attributes()[0]->index());
    EXPECT_TRUE(string->attributes()[0]->attributes().empty());
    // Plain text typed next has no attributes, however coloured the deleted text was.
    string->replaceCharactersInRange({0, 0}, u"x");
    EXPECT_TRUE(string->attributesAtIndex(0).empty());
    EXPECT_EQ("\"x\" {}", string->description());
}

TEST(ZAttributedString, RandomEditsAgreeWithTheCharacterModel) {
    // A fixed seed makes every round repeat exactly, so the round and step in a failure message
    // can be replayed.
    std::mt19937 random(20261213);
    const ZAttributes choices[] = {
        {},
        kRedText,
        kBlueText,
        kUnderlined,
        {{ZForegroundColorAttributeName, kRedInk}, {ZUnderlineStyleAttributeName, 1.0}}};
    // Draws uniformly from 0 to below inclusive. pick(5) chooses among the six kinds, pick(4)
    // among the five attribute choices, pick(3) a text length of 0 to 3, and pick(2) one of "abc".
    const auto pick = [&](std::size_t below) {
        return std::uniform_int_distribution<std::size_t>(0, below)(random);
    };
    for (int round = 0; round < 40; ++round) {
        Ref<ZMutableAttributedString> string = mutableString(u"0123456789");
        CharacterModel model(u"0123456789");
        for (int step = 0; step < 60; ++step) {
            const std::size_t location = pick(model.text.size());
            // The length is drawn from what remains after location, so the range always lies
            // inside the model's text, empty ranges and the end position included.
            Edit edit{static_cast<Kind>(pick(5)),
                      {location, pick(model.text.size() - location)},
                      choices[pick(4)],
                      std::u16string(pick(3), u"abc"[pick(2)])};
            edit.applyTo(*string);
            edit.applyTo(model);
            // ASSERT ends the test at the first disagreement, since every later step would build
            // on it.
            ASSERT_TRUE(matchesModel(*string, model))
                << "round " << round << " step " << step << ": " << edit.describe();
        }
    }
}

TEST(ZAttributedString, LongestEffectiveRangeJoinsRunsWithEqualValues) {
    Ref<ZMutableAttributedString> string = threeRuns();  // red, blue, red
    string->addAttributes(kUnderlined, {1, 1});          // splits the first red run in three
    // The runs now start at 0, 1, 2, 3, 6 and 8; the last one has no attributes.
    string->setAttributes({}, {8, 1});
    ZRange range;
    // Without a limit, only the run holding index 0 is reported, even though its neighbour is also
    // red.
    ASSERT_TRUE(string->attribute(ZForegroundColorAttributeName, 0, &range));
    EXPECT_EQ((ZRange{0, 1}), range);  // one run only
    string->attribute(ZForegroundColorAttributeName, 0, &range, {0, 9});
    EXPECT_EQ((ZRange{0, 3}), range);  // the red runs on either side of the underline
    // The limit starts at 1, so the joined red stretch is clipped to {1, 2}.
    string->attribute(ZForegroundColorAttributeName, 1, &range, {1, 8});
    EXPECT_EQ((ZRange{1, 2}), range);  // not before the limit
    // An absent underline counts as equal, so the runs at 2, 3, 6 and 8, none underlined, join
    // into {2, 7}.
    string->attribute(ZUnderlineStyleAttributeName, 4, &range, {0, 9});
    EXPECT_EQ((ZRange{2, 7}), range);  // the runs without an underline are alike too
    // Index 8 has no colour: the call returns false and still reports the uncoloured stretch.
    EXPECT_FALSE(string->attribute(ZForegroundColorAttributeName, 8, &range, {0, 9}));
    EXPECT_EQ((ZRange{8, 1}), range);

    string->attributesAtIndex(4, &range);
    EXPECT_EQ((ZRange{3, 3}), range);
    // The run {3, 3} clipped to the limit {4, 5} gives {4, 2}.
    string->attributesAtIndex(4, &range, {4, 5});
    EXPECT_EQ((ZRange{4, 2}), range);
}

TEST(ZAttributedString, RangeErrorsRaiseOrAssertWithTheirTexts) {
    Ref<ZMutableAttributedString> string = threeRuns();
    ZRange range;
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    const char* index = "index beyond range of attributed string";
    const char* limit = "rangeLimit beyond range of attributed string";
    const char* substring = "range was outisde of the attributed string";
    // An index equal to the length, 9 here, is already out of range.
    EXPECT_RAISES(string->attributesAtIndex(9), "NSRangeException", index);
    EXPECT_RAISES(string->attributesAtIndex(9, &range, {0, 9}), "NSRangeException", index);
    EXPECT_RAISES(string->attributesAtIndex(0, &range, {1, 9}), "NSRangeException", limit);
    EXPECT_RAISES(string->attribute(ZForegroundColorAttributeName, 9), "NSRangeException", index);
    // Added together, SIZE_MAX and 2 would wrap to 1, yet the limit must still be refused.
    EXPECT_RAISES(string->attribute(ZForegroundColorAttributeName, 0, &range, {huge, 2}), "NSRangeException",
                  limit);
    EXPECT_RAISES(mutableString(u"")->attributesAtIndex(0), "NSRangeException", index);
    EXPECT_RAISES(string->attributedSubstringFromRange({2, 8}), "NSRangeException", substring);
    EXPECT_RAISES(string->attributedSubstringFromRange({huge, 2}), "NSRangeException", substring);

    // Mutators assert with this text where the readers above raise an exception.
    const char* outside = "Invalid parameter not satisfying: NSMaxRange(range) <= [_buffer length]";
    EXPECT_ASSERTION(string->setAttributes(kRedText, {9, 1}), outside);
    EXPECT_ASSERTION(string->addAttribute(ZUnderlineStyleAttributeName, 1.0, {huge, 2}), outside);
    EXPECT_ASSERTION(string->deleteCharactersInRange({1, 9}), outside);
    // Inserting at 10 is one past the end of a nine-unit string.
    EXPECT_ASSERTION(string->insertAttributedString(*string, 10), outside);
    EXPECT_ASSERTION(mutableString(u"")->replaceCharactersInRange({0, 1}, u"x"), outside);
    // A null source fails the constructor's assertion.
    EXPECT_ASSERTION(Ref<ZAttributedString>::adopt(new ZAttributedString(nullptr)),
                     "Invalid parameter not satisfying: attr != nil");
    // Nothing was changed by the refused calls.
    EXPECT_EQ((std::vector<std::size_t>{0, 3, 6}), runIndices(*string));
    EXPECT_EQ(u"abcdefghi", string->string());
}

TEST(ZAttributedString, SubstringsKeepTheirCharactersAttributes) {
    Ref<ZMutableAttributedString> string = threeRuns();
    // "cdefg" keeps c red, def blue and g red, so its runs restart at 0, 1 and 4.
    Ref<ZMutableAttributedString> middle = string->attributedSubstringFromRange({2, 5});
    EXPECT_EQ(u"cdefg", middle->string());
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 4}), runIndices(*middle));
    // An empty range at the very end, location 9, is allowed and yields an empty string.
    EXPECT_EQ(0u, string->attributedSubstringFromRange({9, 0})->length());
}

TEST(ZAttributedString, CopiesOfImmutableStringsAreTheStringItself) {
    Ref<ZMutableAttributedString> source = threeRuns();
    // copy() of a mutable string is a new object of the immutable class.
    const Ref<ZAttributedString> immutable = Ref<ZAttributedString>::adopt(source->copy());
    ASSERT_NE(static_cast<ZAttributedString*>(source.get()), immutable.get());
    EXPECT_EQ(nullptr, dynamic_cast<ZMutableAttributedString*>(immutable.get()));
    EXPECT_TRUE(immutable->isEqual(source));

    const Ref<ZAttributedString> again = Ref<ZAttributedString>::adopt(immutable->copy());
    // Copying an immutable string hands back the same object.
    EXPECT_EQ(immutable.get(), again.get());

    const Ref<ZMutableAttributedString> editable =
        Ref<ZMutableAttributedString>::adopt(immutable->mutableCopy());
    editable->addAttributes(kUnderlined, {0, 1});
    EXPECT_FALSE(editable->isEqual(immutable));
    EXPECT_TRUE(immutable->isEqual(source));  // the copies share nothing that changes
    // A run is never equal to a string, and neither is the same text without attributes.
    EXPECT_FALSE(immutable->isEqual(immutable->attributes()[0]));
    EXPECT_FALSE(immutable->isEqualToAttributedString(mutableString(u"abcdefghi")));
}

TEST(ZAttributedString, DescribesEachRunsTextAndAttributes) {
    Ref<ZMutableAttributedString> string = mutableString(u"ab\u00e9", kUnderlined);
    string->addAttributes(kRedText, {1, 2});
    EXPECT_EQ(
        "\"a\" {ZUnderlineStyleAttributeName: 1} \"b\u00e9\" {ZForegroundColorAttributeName: RGBA(1, 0, 0, "
        "1), "
        "ZUnderlineStyleAttributeName: 1}",
        string->description());
}

using Visits = std::vector<ZRange>;

// Records each visited range and sets stop once stopAfter visits are reached; the default of 99
// exceeds every run count here.
Visits enumerated(const ZAttributedString& string, ZRange range, unsigned options,
                  std::size_t stopAfter = 99) {
    Visits visits;
    string.enumerateAttributesInRange(range, options, [&](const ZAttributes&, ZRange at, bool& stop) {
        visits.push_back(at);
        stop = visits.size() == stopAfter;
    });
    return visits;
}

TEST(ZAttributedString, EnumerationWalksTheRunsClippedToTheRange) {
    Ref<ZMutableAttributedString> string = threeRuns();
    // An empty ZRange {} walks the whole string.
    EXPECT_EQ((Visits{{0, 3}, {3, 3}, {6, 3}}), enumerated(*string, {}, ZEnumerationForward));
    // End runs are clipped to the range {2, 5}, giving {2, 1} and {6, 1}.
    EXPECT_EQ((Visits{{2, 1}, {3, 3}, {6, 1}}), enumerated(*string, {2, 5}, ZEnumerationForward));
    EXPECT_EQ((Visits{{6, 1}, {3, 3}, {2, 1}}), enumerated(*string, {2, 5}, ZEnumerationReverse));
    // Setting stop ends a reverse walk after its second visit.
    EXPECT_EQ((Visits{{6, 3}, {3, 3}}), enumerated(*string, {}, ZEnumerationReverse, 2));
    EXPECT_EQ((Visits{{0, 3}}), enumerated(*string, {}, ZEnumerationForward, 1));
    EXPECT_EQ((Visits{}), enumerated(*mutableString(u""), {}, ZEnumerationForward));
}

TEST(ZAttributedString, AForwardWalkFollowsTheTextItsBlockChanges) {
    // Red, blue, red, blue; the block deletes each blue run it is given and then reads the
    // attributes it was handed, whose run the deletion dropped from the string.
    Ref<ZMutableAttributedString> string = threeRuns();
    // Appending blue "jk" gives runs red, blue, red, blue at 0, 3, 6 and 9.
    string->appendAttributedString(*Ref<ZAttributedString>::adopt(new ZAttributedString(u"jk", kBlueText)));
    Visits visits;
    std::vector<bool> blue;
    string->enumerateAttributesInRange({}, ZEnumerationForward,
                                       [&](const ZAttributes& attributes, ZRange at, bool&) {
                                           visits.push_back(at);
                                           if (attributesEqual(attributes, kBlueText))
                                               string->deleteCharactersInRange(at);
                                           // Read after the deletion, the map handed to the block
                                           // still compares equal to blue, even though its run is
                                           // gone.
                                           blue.push_back(attributesEqual(attributes, kBlueText));
                                       });
    // After the first deletion the walk goes on where the deleted text was, in the merged red run.
    EXPECT_EQ((Visits{{0, 3}, {3, 3}, {3, 3}, {6, 2}}), visits);
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), blue);
    EXPECT_EQ(u"abcghi", string->string());
    // Both blue runs were deleted, and the red runs around them merged into one.
    EXPECT_EQ((std::vector<std::size_t>{0}), runIndices(*string));

    // A block that swaps the whole text for a shorter one ends the walk with the text.
    Visits shortened;
    string->enumerateAttributesInRange({}, ZEnumerationReverse, [&](const ZAttributes&, ZRange at, bool&) {
        shortened.push_back(at);
        // Replacing the text with "z", shorter than the visited range, leaves one visit.
        string->setAttributedString(*Ref<ZAttributedString>::adopt(new ZAttributedString(u"z")));
    });
    EXPECT_EQ((Visits{{0, 6}}), shortened);
}

TEST(ZAttributedString, AttributeEnumerationJoinsEqualValuesUnlessAskedForRuns) {
    Ref<ZMutableAttributedString> string = threeRuns();  // red, blue, red
    // The underline splits the first red run at 1 and 2, while the foreground stays red over 0 to
    // 3.
    string->addAttributes(kUnderlined, {1, 1});
    const auto visitsOf = [&](const char* name, unsigned options, std::size_t stopAfter = 99) {
        Visits visits;
        string->enumerateAttribute(name, {}, options, [&](const ZAttributeValue&, ZRange at, bool& stop) {
            visits.push_back(at);
            stop = visits.size() == stopAfter;
        });
        return visits;
    };
    // enumerateAttribute joins runs whose value for the attribute is equal, so the underline split
    // does not show.
    EXPECT_EQ((Visits{{0, 3}, {3, 3}, {6, 3}}), visitsOf(ZForegroundColorAttributeName, ZEnumerationForward));
    // With LongestEffectiveRangeNotRequired, each run is visited on its own, split included.
    EXPECT_EQ((Visits{{0, 1}, {1, 1}, {2, 1}, {3, 3}, {6, 3}}),
              visitsOf(ZForegroundColorAttributeName,
                       ZAttributedStringEnumerationLongestEffectiveRangeNotRequired));
    EXPECT_EQ((Visits{{6, 3}, {3, 3}}), visitsOf(ZForegroundColorAttributeName, ZEnumerationReverse, 2));
    // Only the one underlined run is visited; stretches without the attribute are skipped in both
    // directions.
    EXPECT_EQ((Visits{{1, 1}}), visitsOf(ZUnderlineStyleAttributeName, ZEnumerationForward));
    EXPECT_EQ((Visits{{1, 1}}), visitsOf(ZUnderlineStyleAttributeName, ZEnumerationReverse));
}

}  // namespace
}  // namespace glyphlabel
