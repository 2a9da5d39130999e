/*
 * Checks that TreeXML::treeXMLWithURL reads a document from a file URL, with or without a
 * localhost host, and from loopback HTTP. It also checks that each kind of unreadable URL gives a
 * non-null reader with no root element and exactly one log line. The fixture serves the document
 * at one path and a 404 page at another. It also writes the same text into a temporary folder, so
 * both kinds of URL should give the same tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Classes/TreeXML.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace vantorals {
namespace {

using testsupport::HttpReply;

/// A document served over loopback HTTP and kept in a file.
class TreeXMLURLTest : public testing::Test {
protected:
    TreeXMLURLTest() {
        server_.reply("/levels.xml", HttpReply::withStatus(200, kDocument));
        server_.reply("/missing.xml", HttpReply::withStatus(404, "<html>not here</html>"));
        // The ofstream is a temporary, so it flushes and closes at the end of this statement and
        // the file is complete before any test opens it.
        std::ofstream(file_) << kDocument;
    }
    static std::string rootName(TreeXML* reader) {
        // Gives "" both for a null reader and for a document without a root, so a failed read
        // shows up as a mismatch rather than a crash.
        return reader && reader->rootXMLElement() ? TreeXML::elementName(reader->rootXMLElement()) : "";
    }

    static constexpr const char* kDocument = "<levels><level name='Rome1'/></levels>";
    platform::AutoreleasePool pool_;
    testsupport::LoopbackServer server_;
    testsupport::TempFolder folder_;
    // Initialised after folder_ because members are built in declaration order, so the temporary
    // folder already exists when its path is taken.
    const std::string file_ = (folder_.path() / "levels.xml").string();
};

TEST_F(TreeXMLURLTest, ReadsFileAndHttpURLs) {
    for (const std::string& url :
         {"file://" + file_, "file://localhost" + file_, server_.url("/levels.xml")}) {
        SCOPED_TRACE(url);
        TreeXML* reader = TreeXML::treeXMLWithURL(url);
        ASSERT_NE(nullptr, reader);
        EXPECT_EQ("levels", rootName(reader));
        // The root's first child is the single level element, whose name attribute is read.
        EXPECT_EQ("Rome1", TreeXML::valueOfAttributeNamed("name", reader->rootXMLElement()->firstChild));
    }
}

// Nothing raised: each gives an empty document and one logged line.
TEST_F(TreeXMLURLTest, AURLThatCannotBeReadGivesAnEmptyDocument) {
    const std::string urls[] = {
        server_.url("/missing.xml"),
        "http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()) + "/levels.xml",
        "file://" + (folder_.path() / "none.xml").string(),
        "file://" + folder_.path().string(),  // a folder
        "ftp://127.0.0.1/levels.xml",
        "not a url",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        testsupport::LogCapture log;
        TreeXML* reader = TreeXML::treeXMLWithURL(url);
        ASSERT_NE(nullptr, reader);
        EXPECT_EQ(nullptr, reader->rootXMLElement());
        ASSERT_EQ(1u, log.lines().size());
        // rfind with position 0 can only match at the start, so a result of 0 means the line
        // begins with this prefix and may carry more detail after it.
        EXPECT_EQ(0u, log.lines()[0].rfind("TreeXML: cannot read " + url, 0));
    }
}

}  // namespace
}  // namespace vantorals
