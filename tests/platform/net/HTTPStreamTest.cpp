#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/InputStream.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPStream.h"
#include "tests/support/LoopbackServer.h"

namespace platform::net {
namespace {

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

/// What a stream delivered, and how it ended.
class Collector : public HTTPStreamClient {
public:
    void streamHeadComplete(HTTPStream& stream) override { status = stream.head().statusCode(); }
    void streamBytesAvailable(HTTPStream& stream) override {
        body += stream.bytesAvailable();
        stream.consume(stream.bytesAvailable().size());
    }
    void streamEnded(HTTPStream&) override { outcome = "ended"; }
    void streamFailed(HTTPStream&, const HTTPStreamError& error) override {
        outcome = "failed " + error.description;
    }

    int status = 0;
    std::string body;
    std::string outcome;
};

/// Runs one exchange on the main loop to its end, then lets the stream go; "<status> <body>".
std::string exchange(HTTPMessage message, const HTTPStreamSettings& settings = {}, bool forbidReuse = false) {
    Collector collector;
    std::shared_ptr<HTTPStream> stream = HTTPStream::create(std::move(message), settings);
    if (!stream) return "not created";
    if (forbidReuse) stream->forbidConnectionReuse();
    if (!stream->open(RunLoop::main(), RunLoop::kDefaultMode, &collector)) return "not opened";
    RunLoop::main().runUntil([&] { return !collector.outcome.empty(); }, 30);
    stream.reset();
    if (collector.outcome != "ended") return collector.outcome;
    return std::to_string(collector.status) + " " + collector.body;
}

HTTPMessage message(const std::string& method, const std::string& url) {
    HTTPMessage made;
    made.method = method;
    made.url = url;
    return made;
}

// Streams take the handles of streams that ended: a plain GET after any other exchange sends only
// what a first GET would, and the connection is reused or kept as for a fresh handle.
TEST(HTTPStreamTest, NothingOfAnExchangeReachesTheNextOnTheSameConnection) {
    struct Case {
        std::string name;
        std::string method;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        HTTPStreamSettings settings;
        bool forbidsReuse = false;
    };
    HTTPStreamSettings withLogin;
    withLogin.serverLogin = HTTPConnectionLogin{"EXAMPLE", "alice", "s3cret"};
    HTTPStreamSettings onAFreshConnection;
    onAFreshConnection.freshConnection = true;
    const Case cases[] = {
        {"a PUT with a header and a body", "PUT", {{"X-Note", "first"}, {"Cookie", "a=1"}}, "a=1", {}},
        {"a HEAD", "HEAD", {}, "", {}},
        {"a login", "GET", {}, "", withLogin},
        {"a custom method", "PURGE", {}, "", {}},
        {"a fresh connection", "GET", {}, "", onAFreshConnection},
        {"a forbidden reuse", "GET", {}, "", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.reply("/r", HttpReply::withStatus(200, "ok"));
        HTTPMessage first = message(c.method, server.url("/r"));
        first.headers = c.headers;
        if (!c.body.empty()) {
            first.bodyStream = InputStream::inputStreamWithData(c.body);
            first.bodyLength = c.body.size();
        }
        EXPECT_EQ(c.method == "HEAD" ? "200 " : "200 ok", exchange(first, c.settings, c.forbidsReuse));
        EXPECT_EQ("200 ok", exchange(message("GET", server.url("/r"))));
        EXPECT_EQ("200 ok", exchange(message("GET", server.url("/r"))));

        const std::vector<HttpRequest> sent = server.requests();
        ASSERT_EQ(3u, sent.size());
        EXPECT_EQ(c.method, sent[0].method);
        EXPECT_EQ(c.body, sent[0].body);
        const HttpRequest& plain = sent[1];
        EXPECT_EQ("GET", plain.method);
        EXPECT_EQ("", plain.body);
        for (const char* field : {"X-Note", "Cookie", "Content-Length", "Authorization", "Accept", "Expect"})
            EXPECT_FALSE(plain.hasHeader(field)) << field;
        EXPECT_EQ(c.forbidsReuse ? 2 : 1, plain.connection);
        EXPECT_EQ(plain.connection, sent[2].connection);
    }
}

/// Takes every body piece it is offered, and reads what waits in the stream otherwise.
class OfferTaker : public Collector {
public:
    bool streamOffersBytes(HTTPStream&, std::string_view bytes) override {
        body += bytes;
        offered += bytes.size();
        return true;
    }
    void streamBytesAvailable(HTTPStream& stream) override {
        mostWaiting = std::max(mostWaiting, stream.bytesAvailable().size());
        Collector::streamBytesAvailable(stream);
    }

    std::size_t offered = 0;
    std::size_t mostWaiting = 0;
};

// A body sent right behind its head is not gathered in the stream while the head waits for its
// delivery: past the first piece, curl's pieces are offered as they come.
TEST(HTTPStreamTest, ABodyBehindItsHeadIsOfferedPieceByPiece) {
    std::string large(8 << 20, 'x');
    for (std::size_t i = 0; i < large.size(); i += 4093) large[i] = char('a' + i % 26);
    LoopbackServer server;
    server.reply("/large", HttpReply::withStatus(200, large));
    OfferTaker taker;
    std::shared_ptr<HTTPStream> stream = HTTPStream::create(message("GET", server.url("/large")), {});
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->open(RunLoop::main(), RunLoop::kDefaultMode, &taker));
    RunLoop::main().runUntil([&] { return !taker.outcome.empty(); }, 60);
    EXPECT_EQ("ended", taker.outcome);
    EXPECT_TRUE(taker.body == large) << taker.body.size() << " bytes";
    // curl's receive buffer is 256 KiB: no more than one piece ever waited.
    EXPECT_LE(taker.mostWaiting, std::size_t{256} << 10);
    EXPECT_GE(taker.offered, large.size() - (std::size_t{256} << 10));
}

}  // namespace
}  // namespace platform::net
