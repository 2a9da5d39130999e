/*
 * Tests HTTPResponseHead, which reads a response head from whole text or line by line. The first
 * test checks that an interim 100 head gives way to the final head, that field names match in any
 * case, and that malformed inputs are refused. The others check lines added after a complete head:
 * they count as trailer and change nothing, unless awaitNextHead was called, in which case a
 * status line starts a new head that replaces the old one.
 */
#include <gtest/gtest.h>

#include "platform/net/HTTPResponseHead.h"

namespace platform::net {
namespace {

TEST(HTTPResponseHead, ReadsHeadsAndRefusesBrokenOnes) {
    HTTPResponseHead head;
    ASSERT_TRUE(
        head.parse("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nSet-Cookie: a=1\r\n"
                   "set-cookie: b=2\r\nX-Empty:\r\n\r\n"));
    EXPECT_EQ(404, head.statusCode());
    EXPECT_EQ("HTTP/1.1 404 Not Found", head.statusLine());
    EXPECT_EQ("HTTP/1.1", head.version());
    // Both cookie lines stay as separate fields beside X-Empty, giving 3.
    EXPECT_EQ(3u, head.fields().size());
    // With two matching fields, value gives the first, a=1.
    EXPECT_EQ("a=1", head.value("SET-COOKIE"));
    EXPECT_TRUE(head.has("x-empty"));

    // The inputs are: empty text, a head with no closing blank line, a status code of two or four
    // digits, a protocol other than HTTP, a field with no colon, a field with an empty name, and a
    // first line that is not a status line.
    const char* broken[] = {
        "",
        "HTTP/1.1 200 OK\r\n",
        "HTTP/1.1 20 OK\r\n\r\n",
        "HTTP/1.1 2000 OK\r\n\r\n",
        "HTTX/1.1 200 OK\r\n\r\n",
        "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n",
        "HTTP/1.1 200 OK\r\n: no name\r\n\r\n",
        "garbage\r\n\r\n",
    };
    for (const char* text : broken) {
        HTTPResponseHead attempt;
        EXPECT_FALSE(attempt.parse(text)) << text;
    }
}

TEST(HTTPResponseHead, LinesAfterAWholeHeadAreTheTrailerAndLeaveTheHeadAsItWas) {
    HTTPResponseHead head;
    ASSERT_TRUE(head.parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // A field line, a status line and a blank line are all accepted as trailer.
    for (const char* line : {"X-Checksum: 1234\r\n", "HTTP/1.1 500 Oops\r\n", "\r\n"})
        EXPECT_TRUE(head.addLine(line)) << line;
    EXPECT_TRUE(head.isComplete());
    EXPECT_FALSE(head.isBroken());
    EXPECT_EQ(200, head.statusCode());
    EXPECT_EQ((std::vector<HTTPResponseHead::Field>{{"Transfer-Encoding", "chunked"}}), head.fields());
}

TEST(HTTPResponseHead, AHeadAwaitingTheNextGivesWayToItsStatusLineButNotToTrailerFields) {
    HTTPResponseHead head;
    head.awaitNextHead();
    EXPECT_FALSE(head.awaitsNextHead()) << "only a whole head awaits another";
    ASSERT_TRUE(head.parse("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: NTLM TlRM/w==\r\n\r\n"));
    head.awaitNextHead();
    // While the head awaits the next one, a field line still counts as trailer, so 401 remains.
    EXPECT_TRUE(head.addLine("X-Trailer: 1\r\n"));
    EXPECT_EQ(401, head.statusCode());
    // The status line starts the next head, which takes over the status and fields when its blank
    // line arrives.
    for (const char* line : {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "\r\n"})
        EXPECT_TRUE(head.addLine(line)) << line;
    EXPECT_TRUE(head.isComplete());
    EXPECT_FALSE(head.awaitsNextHead());
    EXPECT_EQ(200, head.statusCode());
    EXPECT_EQ((std::vector<HTTPResponseHead::Field>{{"Content-Length", "2"}}), head.fields());
}

}  // namespace
}  // namespace platform::net
