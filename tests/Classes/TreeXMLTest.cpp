/*
 * Tests the TreeXML reader. A table of documents, many of them malformed, is each parsed and
 * flattened by describe() into one line that is compared with the expected tree. Further tests
 * cover lookups by element and attribute name (on null records too), records spread over many
 * storage chunks, and reading plain and gzipped files from a temporary bundle. Each reader is made
 * and read inside an AutoreleasePool scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Classes/NSDataAdditions.h"
#include "Classes/TreeXML.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "tests/support/TempFolder.h"

namespace vantorals {
namespace {

using namespace std::string_view_literals;

// The tree below an element as one line: name[attribute=value ...]"text"{children}.
std::string describe(const TreeXMLElement* element) {
    std::string out = TreeXML::elementName(element);
    if (element->firstAttribute) {
        out += '[';
        for (const TreeXMLAttribute* a = element->firstAttribute; a; a = a->next) {
            // Comparing against the first record's pointer puts one space between items and none
            // before the first.
            if (a != element->firstAttribute) out += ' ';
            out += TreeXML::attributeName(a) + '=' + TreeXML::attributeValue(a);
        }
        out += ']';
    }
    const std::string text = TreeXML::textForElement(element);
    // Empty text adds nothing, not a pair of empty quotes.
    if (!text.empty()) out += '"' + text + '"';
    if (element->firstChild) {
        out += '{';
        for (const TreeXMLElement* child = element->firstChild; child; child = child->nextSibling) {
            if (child != element->firstChild) out += ' ';
            // Recursion goes as deep as the tree.
            out += describe(child);
        }
        out += '}';
    }
    return out;
}

std::string parse(const std::string& xml) {
    // The pool drains when parse returns, after describe has copied everything into the string.
    platform::AutoreleasePool pool;
    // A buffer of exactly the document's size, so the address checker sees any read past it.
    TreeXML* reader = TreeXML::treeXMLWithXMLData(TreeXML::Data(xml.begin(), xml.end()));
    // A document without a root element reads as "(none)", as in the empty and text-only cases.
    return reader->rootXMLElement() ? describe(reader->rootXMLElement()) : "(none)";
}

struct XmlCase {
    const char* what;
    std::string_view xml;  // may hold NUL bytes
    const char* tree;
};

// Googletest finds this PrintTo by argument-dependent lookup and prints only the case's label when
// naming a parameter.
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.what; }

class TreeXMLDocumentTest : public testing::TestWithParam<XmlCase> {};

TEST_P(TreeXMLDocumentTest, ParsesToTheExpectedTree) {
    // The std::string takes the view's full size, so NUL bytes inside it reach the parser.
    EXPECT_EQ(parse(std::string(GetParam().xml)), GetParam().tree) << GetParam().what;
}

// The expected trees also pin down malformed input: in "> in a quoted value ends the tag", the
// first > closes <a b="x, the unfinished attribute is dropped and y">t becomes the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeXMLDocumentTest,
    testing::Values(
        XmlCase{"both quote kinds, spaces around =", "<a x='1' y = \"2\"/>", "a[x=1 y=2]"},
        XmlCase{"unquoted value ends at white space", "<a b=1 c=\"3\"/>", "a[b=1 c=3]"},
        XmlCase{"unquoted value ends at the tag end", "<a c='3' b=1>t</a>", "a[c=3 b=1]\"t\""},
        XmlCase{"unquoted value before the self-closing slash", "<a b=1/>", "a[b=1]"},
        XmlCase{"tab and line break after the name", "<a\tb=\"1\"\n c='2'\r\n/>", "a[b=1 c=2]"},
        XmlCase{"line break right after the name of an open tag", "<a\n>x</a>", "a\"x\""},
        XmlCase{"a name without = is dropped", "<a b c=\"1\"/>", "a[c=1]"},
        XmlCase{"double quote in a single-quoted value", "<a b='say \"hi\"'/>", "a[b=say \"hi\"]"},
        XmlCase{"quote inside CDATA of a value", "<a b=\"<![CDATA[x\"y>]]>z\"/>", "a[b=x\"y>z]"},
        XmlCase{"names and values longer than a word",
                "<element-with-a-long-name attribute-with-a-long-name=\"a value longer than a word\" "
                "x='12345678'/>",
                "element-with-a-long-name[attribute-with-a-long-name=a value longer than a word x=12345678]"},
        XmlCase{"> in a quoted value ends the tag", "<a b=\"x>y\">t</a>", "a\"y\">t\""},
        XmlCase{"CDATA between attributes, its quotes and > plain bytes",
                "<a b=\"1\" <![CDATA[ c=\">\" ]]> d='2'>t</a>", "a[b=1 c=> d=2]\"t\""},
        XmlCase{"NUL bytes end names and values where they stand", "<a b\0c=\"1\" d=\"x\0y\" e=1\0/>"sv,
                "a[b=1 d=x e=1]"},
        XmlCase{"< inside a tag ends it", "<r><a b=1 <c d=2/></r>", "r{a[b=1]\"c d=2/>\"}"},
        XmlCase{"text trimmed", "<a>\n  hello world \t\n</a>", "a\"hello world\""},
        XmlCase{"text dropped when a child closes", "<a>t<b>u</b></a>", "a{b\"u\"}"},
        XmlCase{"text up to the first self-closing child", "<a>keep <b/> more</a>", "a\"keep\"{b}"},
        XmlCase{"comment between elements", "<r><a/><!-- <b/> --><c></c></r>", "r{a c}"},
        XmlCase{"comment inside text stays", "<a>x<!-- y -->z</a>", "a\"x<!-- y -->z\""},
        XmlCase{"declarations skipped", "<?xml version=\"1.0\"?>\n<!DOCTYPE l>\n<l><level/></l>", "l{level}"},
        XmlCase{"CDATA text unwrapped", "<a><![CDATA[<b>&]]></a>", "a\"<b>&\""},
        XmlCase{"CDATA sections in a row", "<a><![CDATA[x]]> and <![CDATA[<y>]]></a>", "a\"x and <y>\""},
        XmlCase{"entities kept", "<a b=\"&amp;\">&lt;</a>", "a[b=&amp;]\"&lt;\""},
        XmlCase{"closing names not checked", "<a><b></a><c/></b>", "a{b c}"},
        XmlCase{"siblings in document order", "<r><a/><b x='1'/><a/></r>", "r{a b[x=1] a}"},
        XmlCase{"empty document", "", "(none)"}, XmlCase{"text only", "no tags at all", "(none)"},
        XmlCase{"unclosed comment", "<a><!-- never", "a\"<!-- never\""},
        XmlCase{"unclosed CDATA text", "<a>t<![CDATA[x", "a\"t<![CDATA[x\""},
        XmlCase{"CDATA text not followed by a tag", "<a><![CDATA[x]]>", "a\"<![CDATA[x]]>\""},
        XmlCase{"unclosed CDATA in a value", "<a b='<![CDATA[x'>", "(none)"},
        XmlCase{"unclosed tag", "<a><b c=\"1", "a\"<b c=\"1\""},
        XmlCase{"unclosed tag after a comment left in the text", "<r>x<!-- y -->z<b c=\"1",
                "r\"x<!-- y -->z<b c=\"1\""},
        XmlCase{"unclosed quoted value", "<a b=\"1>", "a"}, XmlCase{"lone <", "<", "(none)"},
        XmlCase{"empty tag", "<>", ""}, XmlCase{"closing tag first", "</a><b/>", "b"}));

class TreeXMLLookupTest : public testing::Test {
protected:
    platform::AutoreleasePool pool_;
    // Members are initialised in declaration order, so pool_ exists before the reader is made and
    // is destroyed after it; the last <a> repeats n and has an empty e.
    TreeXML* reader_ = TreeXML::treeXMLWithXMLString("<r><ab/><a n='1'/><x/><a n='2' n='3' e=''/></r>");
    TreeXMLElement* root_ = reader_->rootXMLElement();
};

TEST_F(TreeXMLLookupTest, NamesCompareWholeAndCaseSensitive) {
    // "ab" comes first among the children and is skipped.
    TreeXMLElement* first = TreeXML::childElementNamed("a", root_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TreeXML::valueOfAttributeNamed("n", first), "1");
    EXPECT_EQ(TreeXML::childElementNamed("A", root_), nullptr);
    EXPECT_EQ(TreeXML::childElementNamed("", root_), nullptr);
}

TEST_F(TreeXMLLookupTest, MissingRecordsHaveNothing) {
    // Every accessor below takes a null record and gives null, nullopt or an empty string rather
    // than failing.
    TreeXML* empty = TreeXML::treeXMLWithXMLString("");
    ASSERT_EQ(empty->rootXMLElement(), nullptr);
    EXPECT_EQ(TreeXML::childElementNamed("level", empty->rootXMLElement()), nullptr);
    EXPECT_EQ(TreeXML::nextSiblingNamed("level", nullptr), nullptr);
    EXPECT_EQ(TreeXML::valueOfAttributeNamed("name", nullptr), std::nullopt);
    EXPECT_EQ(TreeXML::elementName(nullptr), "");
    EXPECT_EQ(TreeXML::textForElement(nullptr), "");
    EXPECT_EQ(TreeXML::attributeName(nullptr), "");
    EXPECT_EQ(TreeXML::attributeValue(nullptr), "");
}

TEST_F(TreeXMLLookupTest, NextSiblingSkipsTheStartAndOtherNames) {
    TreeXMLElement* first = TreeXML::childElementNamed("a", root_);
    TreeXMLElement* second = TreeXML::nextSiblingNamed("a", first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TreeXML::valueOfAttributeNamed("n", second), "2");
    // The search starts after the given element, so the second <a> finds no third.
    EXPECT_EQ(TreeXML::nextSiblingNamed("a", second), nullptr);
}

TEST_F(TreeXMLLookupTest, FirstAttributeOfANameWinsAndAbsentIsNotEmpty) {
    TreeXMLElement* second = TreeXML::nextSiblingNamed("a", TreeXML::childElementNamed("a", root_));
    EXPECT_EQ(TreeXML::valueOfAttributeNamed("n", second), "2");
    // An attribute that is present but empty gives "", while an absent one gives nullopt.
    EXPECT_EQ(TreeXML::valueOfAttributeNamed("e", second), "");
    EXPECT_EQ(TreeXML::valueOfAttributeNamed("missing", second), std::nullopt);
}

TEST(TreeXMLRecordsTest, ManyElementsStayReachableAcrossChunks) {
    platform::AutoreleasePool pool;
    std::string xml = "<r>";
    // 249 children, numbered from 1, under one root.
    for (int i = 1; i < 250; ++i) xml += "<e i='" + std::to_string(i) + "'/>";
    xml += "</r>";
    TreeXML* reader = TreeXML::treeXMLWithXMLString(xml);
    // The reader reports how many element chunks it used for these 250 elements.
    EXPECT_EQ(reader->elementChunkCount(), 3u);
    int expected = 1;
    // Children are walked through the nextSibling links, which checks document order across
    // chunks.
    for (TreeXMLElement* e = reader->rootXMLElement()->firstChild; e; e = e->nextSibling) {
        ASSERT_EQ(TreeXML::valueOfAttributeNamed("i", e), std::to_string(expected));
        // Every child links back to the same root, whichever chunk holds it.
        ASSERT_EQ(e->parentElement, reader->rootXMLElement());
        ++expected;
    }
    // expected ends one past the last number, 249.
    EXPECT_EQ(expected, 250);
}

// Thousands of attributes on one element: they span many chunks, and every one is handed out once,
// zero-filled and in document order.
TEST(TreeXMLRecordsTest, DenseAttributesStayInOrderAcrossChunks) {
    platform::AutoreleasePool pool;
    constexpr int kCount = 5000;
    std::string xml = "<r";
    // Unquoted values, each ended by the space that follows it.
    for (int i = 0; i < kCount; ++i) xml += " a=" + std::to_string(i);
    xml += "><e/></r>";
    TreeXML* reader = TreeXML::treeXMLWithXMLString(xml);
    TreeXMLElement* root = reader->rootXMLElement();
    int expected = 0;
    for (const TreeXMLAttribute* a = root->firstAttribute; a; a = a->next) {
        ASSERT_EQ(TreeXML::attributeValue(a), std::to_string(expected));
        ++expected;
    }
    EXPECT_EQ(expected, kCount);
    ASSERT_NE(root->firstChild, nullptr);
    // After that many attributes, the next element <e> must still come out with no attributes and
    // no sibling.
    EXPECT_EQ(root->firstChild->firstAttribute, nullptr);
    EXPECT_EQ(root->firstChild->nextSibling, nullptr);
}

class TreeXMLFileTest : public testing::Test {
protected:
    // previousBundle_ is initialised as a member before this body runs, so it holds the bundle
    // path from before the switch.
    TreeXMLFileTest() { platform::FileLocations::setBundlePath(bundle_.path().string()); }
    ~TreeXMLFileTest() override { platform::FileLocations::setBundlePath(previousBundle_); }

    std::string rootName(const std::string& fileName) {
        platform::AutoreleasePool pool;
        // The pool drains on return, after the root's name has been copied out.
        TreeXML* reader = TreeXML::treeXMLWithXMLFile(fileName);
        return reader->rootXMLElement() ? TreeXML::elementName(reader->rootXMLElement()) : "(none)";
    }

    std::string previousBundle_ = platform::FileLocations::bundlePath();
    testsupport::TempFolder bundle_;
};

TEST_F(TreeXMLFileTest, ReadsPlainAndGzipFilesFromTheBundle) {
    bundle_.writeText("Levels.xml", "<levels/>");
    const std::string xml = "<packed/>";
    // The gzipped file holds the deflated bytes of <packed/>, and the reader is given only the
    // file name.
    bundle_.write("Packed.xml.gz", *NSDataAdditions::gzipDeflate(TreeXML::Data(xml.begin(), xml.end())));
    EXPECT_EQ(rootName("Levels.xml"), "levels");
    EXPECT_EQ(rootName("Packed.xml.gz"), "packed");
    // A file missing from the bundle gives a reader without a root rather than a failure.
    EXPECT_EQ(rootName("Missing.xml"), "(none)");
}

}  // namespace
}  // namespace vantorals
