/*
 * Tests CFBRequest in three groups: turning reply bodies into a result and an optional error,
 * building GET URLs and multipart POST bodies, and full exchanges with a loopback HTTP server
 * watched through a recording delegate. The reply cases are one table, run by a parameterized
 * suite twice: once with an error slot to fill and once without. Bodies are checked with a
 * separate multipart reader instead of byte comparison, so the tests check the format rules and
 * the part order. Each exchange calls connect and then turns the main run loop until the delegate
 * reports an end.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Quillet/connectors/Facebook/CFBRequest.h"
#include "Quillet/core/json/QLJSON.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace quillet {
namespace {

using platform::Value;
using testsupport::HttpReply;
using testsupport::LoopbackServer;

// Sorted keys make the expected strings independent of dictionary order. When the writer gives
// nothing, the marker text takes its place, so a failed write shows up as a mismatch in the
// comparison.
std::string json(const Value& value) {
    QLJSON writer;
    writer.setSortKeys(true);
    return writer.stringWithObject(value, true, nullptr).value_or("(unwritable)");
}

// --- Reading replies -------------------------------------------------------------------------

struct ParseCase {
    // Also becomes the generated test name once its non-alphanumeric characters are dropped.
    const char* name;
    const char* body;
    const char* result;    // the result as sorted JSON, or nullptr for none
    int errorCode;         // 0 for no error
    const char* userInfo;  // the error's user information as sorted JSON
};

// Bare "true" becomes a dictionary holding "true", while "false" becomes error 10000 with a fixed
// message. An "error" entry gives 10000 even when an "error_code" is also present. "error_msg" or
// "error_reason" beside other data gives both a result and error 10000. A numeric "error_code"
// given as text is still read as a number. "true\n" gives nothing, so "true" only counts as an
// exact match.
const ParseCase kParseCases[] = {
    {"true", "true", R"({"result":"true"})", 0, nullptr},
    {"false", "false", nullptr, 10000, R"({"error_msg":"This operation can not be completed"})"},
    {"array", "[1,\"a\"]", R"([1,"a"])", 0, nullptr},
    {"user", R"({"id":"1000","name":"A"})", R"({"id":"1000","name":"A"})", 0, nullptr},
    {"error entry", R"({"error":{"type":"OAuthException","message":"bad"}})", nullptr, 10000,
     R"({"error":{"message":"bad","type":"OAuthException"}})"},
    {"error code", R"({"error_code":190,"error_msg":"Invalid token"})", nullptr, 190,
     R"({"error_code":190,"error_msg":"Invalid token"})"},
    {"error code as text", R"({"error_code":"17"})", nullptr, 17, R"({"error_code":"17"})"},
    {"error entry wins over code", R"({"error":"x","error_code":190})", nullptr, 10000,
     R"({"error":"x","error_code":190})"},
    {"result with message", R"({"id":"1","error_msg":"m"})", R"({"error_msg":"m","id":"1"})", 10000,
     R"({"error_msg":"m","id":"1"})"},
    {"result with reason", R"({"error_reason":"r"})", R"({"error_reason":"r"})", 10000,
     R"({"error_reason":"r"})"},
    {"garbage", "<html>oops</html>", nullptr, 0, nullptr},
    {"bare number", "5", nullptr, 0, nullptr},
    {"true with a line end", "true\n", nullptr, 0, nullptr},
    {"empty", "", nullptr, 0, nullptr},
};

class ParseJsonResponse : public ::testing::TestWithParam<ParseCase> {};

// A missing result and a missing expectation both become "(none)", so one comparison covers all
// cases. The ASSERT stops the test before the error is dereferenced when its presence is wrong.
TEST_P(ParseJsonResponse, GivesResultAndErrorByTheServiceConventions) {
    const ParseCase& c = GetParam();
    std::optional<CFBError> error;
    const std::optional<Value> result = CFBRequest::parseJsonResponse(c.body, &error);
    EXPECT_EQ(result ? json(*result) : "(none)", c.result ? c.result : "(none)");
    ASSERT_EQ(error.has_value(), c.errorCode != 0);
    // Cases that expect no error end here, so the error fields are only read when an error exists.
    if (!error) return;
    EXPECT_EQ(error->error.domain(), "facebookErrDomain");
    EXPECT_EQ(error->error.code(), c.errorCode);
    // The user information is wrapped in a Value so it serializes with sorted keys, just like the
    // table strings.
    EXPECT_EQ(json(Value(error->userInfo)), c.userInfo);
}

// With no error slot, a result only comes back when the case has a result and no error. A reply
// that carries data and an error message, such as "result with message", then gives nothing at
// all.
TEST_P(ParseJsonResponse, RefusalsGiveNothingWithoutAnErrorToFill) {
    const ParseCase& c = GetParam();
    const std::optional<Value> result = CFBRequest::parseJsonResponse(c.body, nullptr);
    EXPECT_EQ(result ? json(*result) : "(none)", c.result && c.errorCode == 0 ? c.result : "(none)");
}

// Test names may only hold alphanumerics, so every other character is dropped; for example "error
// entry wins over code" becomes "errorentrywinsovercode".
INSTANTIATE_TEST_SUITE_P(Replies, ParseJsonResponse, ::testing::ValuesIn(kParseCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

// --- Building requests -----------------------------------------------------------------------

platform::Ref<platform::ui::Image> redPixel() {
    // One opaque red pixel. With alpha at 255, premultiplying leaves the colour bytes unchanged,
    // so the decoded PNG can be checked for 255 in red.
    const std::uint8_t rgba[] = {255, 0, 0, 255};
    platform::Image* picture =
        platform::Image::imageWithBitmap(rgba, 1, 1, platform::BitmapLayout::PremultipliedRGBA);
    return platform::Ref<platform::ui::Image>(platform::ui::Image::imageWithCGImage(picture));
}

// Wraps the created request in a Ref. Without a delegate, nothing is told about the exchange.
platform::Ref<CFBRequest> request(CFBParams params, std::string method, std::string url,
                                  CFBRequestDelegate* delegate = nullptr) {
    return platform::Ref<CFBRequest>(
        CFBRequest::getRequestWithParams(std::move(params), std::move(method), delegate, std::move(url)));
}

TEST(CFBRequestURL, AppendsTheTextParametersEscaped) {
    platform::AutoreleasePool pool;
    struct Case {
        const char* base;
        CFBParams params;
        std::optional<std::string> expected;
    };
    // Every reserved character is percent-escaped except '~', and a space becomes %20 instead of
    // '+'. Non-ASCII text is escaped as its UTF-8 bytes ("ë" gives %C3%AB). A base that already
    // has a query is extended with '&'. An empty parameter set leaves the base as it is, and a
    // base holding two '?' gives no URL.
    const Case cases[] = {
        {"https://g.test/me", {{"format", "json"}, {"sdk", "ios"}}, "https://g.test/me?format=json&sdk=ios"},
        {"https://g.test/me?fields=id", {{"format", "json"}}, "https://g.test/me?fields=id&format=json"},
        {"https://g.test/me",
         {{"access_token", "a b&c=d/e+f!*'();:@$,?%#[]~"}},
         "https://g.test/"
         "me?access_token=a%20b%26c%3Dd%2Fe%2Bf%21%2A%27%28%29%3B%3A%40%24%2C%3F%25%23%5B%5D~"},
        {"https://g.test/me", {{"name", "Zoë"}}, "https://g.test/me?name=Zo%C3%AB"},
        {"https://g.test/me", {}, "https://g.test/me"},
        {"https://g.test/me?a=1?b=2", {{"format", "json"}}, std::nullopt},
    };
    // Streaming the base labels whichever case fails.
    for (const Case& c : cases)
        EXPECT_EQ(request(c.params, "GET", c.base)->generateGetURL(), c.expected) << c.base;
}

// The picture and the byte data are dropped from the query with one log line each, which gives two
// identical lines. Only the text caption reaches the URL.
TEST(CFBRequestURL, LeavesPicturesAndBytesOutOfAGetAndSaysSo) {
    platform::AutoreleasePool pool;
    auto get = request({{"photo", redPixel()}, {"caption", "hi"}, {"blob", Value::Data{1, 2}}}, "GET",
                       "https://g.test/me/photos");
    std::optional<std::string> url;
    // Captures the log lines written while the lambda runs.
    const auto lines = testsupport::linesLoggedBy([&] { url = get->generateGetURL(); });
    EXPECT_EQ(url, "https://g.test/me/photos?caption=hi");
    EXPECT_EQ(lines, std::vector<std::string>(2, "can not use GET to upload a file"));
}

// Even the access token stays out of a POST URL; it belongs to the body.
TEST(CFBRequestURL, APostKeepsItsParametersOutOfTheURL) {
    platform::AutoreleasePool pool;
    auto post = request({{"access_token", "TOK"}, {"message", "hi"}}, "POST", "https://g.test/me/feed");
    EXPECT_EQ(post->generateGetURL(), "https://g.test/me/feed");
}

/// One part of a multipart body as an independent reader sees it.
struct Part {
    // Keyed by header name, so a repeated header keeps only its last value.
    std::map<std::string, std::string> headers;
    // Empty when the Content-Disposition lacks the matching attribute.
    std::string name, filename, content;
};

/// Reads a multipart/form-data body by the rules of the format: a delimiter line, parts separated
/// by CR LF and the delimiter, a closing delimiter followed by "--". Fails the test when the body
/// breaks them.
std::vector<Part> readMultipart(const std::string& body, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    std::vector<Part> parts;
    // rfind with position 0 checks that the body starts with the delimiter line.
    EXPECT_EQ(body.rfind(delimiter + "\r\n", 0), 0u) << "the body starts with the delimiter";
    // Skips the first delimiter and its CR LF to reach the first part's head.
    std::size_t at = delimiter.size() + 2;
    for (;;) {
        // A part ends at the CR LF just before the next delimiter, so that CR LF belongs to the
        // delimiter and not to the content. Text such as "\r\n--not a boundary" does not match
        // because the boundary must follow.
        const std::size_t next = body.find("\r\n" + delimiter, at);
        // A body with no further delimiter fails the test and returns the parts read so far.
        if (next == std::string::npos) {
            ADD_FAILURE() << "no closing delimiter";
            return parts;
        }
        const std::string raw = body.substr(at, next - at);
        // The head and the content are separated by the first blank line, so a CR LF inside the
        // content does not end the head.
        const std::size_t headEnd = raw.find("\r\n\r\n");
        EXPECT_NE(headEnd, std::string::npos) << "a part has a head";
        Part part;
        std::size_t line = 0;
        while (line < headEnd) {
            const std::size_t end = raw.find("\r\n", line);
            const std::string field = raw.substr(line, end - line);
            const std::size_t colon = field.find(": ");
            part.headers[field.substr(0, colon)] = field.substr(colon + 2);
            line = end + 2;
        }
        // Content runs from the blank line to the delimiter's CR LF, so NUL, CR LF and 0xFF bytes
        // survive.
        part.content = raw.substr(headEnd + 4);
        const std::string& disposition = part.headers["Content-Disposition"];
        EXPECT_EQ(disposition.rfind("form-data; ", 0), 0u) << disposition;
        // The key for name starts with "; ", so it does not match inside "; filename=\"". The
        // value ends at the next double quote.
        for (const char* attribute : {"name", "filename"}) {
            const std::string key = std::string("; ") + attribute + "=\"";
            const std::size_t found = disposition.find(key);
            if (found == std::string::npos) continue;
            const std::size_t start = found + key.size();
            (std::string(attribute) == "name" ? part.name : part.filename) =
                disposition.substr(start, disposition.find('"', start) - start);
        }
        parts.push_back(std::move(part));
        // Steps past the CR LF and the delimiter to the two characters that tell whether it is the
        // closing one.
        at = next + 2 + delimiter.size();
        // A closing "--" must end the body, with only its CR LF after it.
        if (body.compare(at, 4, "--\r\n") == 0) {
            EXPECT_EQ(at + 4, body.size()) << "nothing after the closing delimiter";
            return parts;
        }
        EXPECT_EQ(body.compare(at, 2, "\r\n"), 0) << "a delimiter line ends with CR LF";
        at += 2;
    }
}

// The parameters are given photo first, yet text parts (message, access_token) come first in the
// given order, followed by the files (photo, blob). The message holds CR LF and "--" to show that
// content is not mistaken for a delimiter. The picture goes out as PNG with its parameter name as
// the filename, and the raw bytes go out as content/unknown.
TEST(CFBRequestBody, IsAValidMultipartBodyTextFirstThenFiles) {
    platform::AutoreleasePool pool;
    const auto picture = redPixel();
    auto post = request({{"photo", picture},
                         {"message", "line one\r\n--not a boundary"},
                         {"blob", Value::Data{0, 13, 10, 255}},
                         {"access_token", "TOK"}},
                        "POST", "https://g.test/me/photos");
    const std::vector<Part> parts = readMultipart(post->generatePostBody(), CFBRequest::kBoundary);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].name, "message");
    EXPECT_EQ(parts[0].filename, "");
    EXPECT_EQ(parts[0].content, "line one\r\n--not a boundary");
    EXPECT_EQ(parts[1].name, "access_token");
    EXPECT_EQ(parts[1].content, "TOK");
    EXPECT_EQ(parts[2].name, "photo");
    EXPECT_EQ(parts[2].filename, "photo");
    EXPECT_EQ(parts[2].headers.at("Content-Type"), "image/png");
    // Decoding the part's bytes shows that the picture went out as a real PNG and kept its red
    // pixel.
    const auto decoded = platform::decodePng(
        {reinterpret_cast<const std::uint8_t*>(parts[2].content.data()), parts[2].content.size()});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 1u);
    EXPECT_EQ(decoded->rgba[0], 255);
    EXPECT_EQ(parts[3].name, "blob");
    EXPECT_EQ(parts[3].filename, "blob");
    EXPECT_EQ(parts[3].headers.at("Content-Type"), "content/unknown");
    // The explicit length keeps the leading NUL, which a plain C string would end at.
    EXPECT_EQ(parts[3].content, std::string("\0\r\n\xff", 4));
}

// With no parameters there is no opening delimiter line, only the closing one.
TEST(CFBRequestBody, WithoutParametersIsTheClosingDelimiterAlone) {
    platform::AutoreleasePool pool;
    EXPECT_EQ(request({}, "POST", "https://g.test/x")->generatePostBody(),
              std::string("--") + CFBRequest::kBoundary + "--\r\n");
}

// --- Exchanges with a loopback service -------------------------------------------------------

/// Writes down what a request tells.
class Recorder : public CFBRequestDelegate {
public:
    void requestLoading(CFBRequest&) override { events.push_back("loading"); }
    void requestDidReceiveResponse(CFBRequest&, const platform::net::HTTPURLResponse& response) override {
        events.push_back("response " + std::to_string(response.statusCode()));
    }
    void requestDidFailWithError(CFBRequest&, const CFBError& error) override {
        events.push_back("failed " + error.error.domain() + " " + std::to_string(error.error.code()));
        // Failure ends the exchange, so run() stops waiting.
        done = true;
    }
    // Byte data appears as its raw text, and other results appear as sorted JSON.
    void requestDidLoad(CFBRequest&, const Value& result) override {
        events.push_back(result.isData()
                             ? "loaded raw " + std::string(result.asData().begin(), result.asData().end())
                             : "loaded " + json(result));
        done = true;
    }
    // In the expected order, the raw body is recorded after the response and before the parsed
    // result.
    void requestDidLoadRawResponse(CFBRequest&, const std::string& data) override {
        events.push_back("raw " + data);
    }

    std::vector<std::string> events;
    // The terminal flag that run() waits on; it is set by failure or load, never by the earlier
    // events.
    bool done = false;
};

class CFBRequestExchange : public ::testing::Test {
protected:
    // Starts the request and turns the main run loop until the recorder reports an end, with 60 as
    // runUntil's limit. The request must no longer be loading once the delegate has heard its end.
    void run(CFBRequest& request) {
        request.connect();
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return recorder_.done; }, 60));
        EXPECT_FALSE(request.loading());
    }

    platform::AutoreleasePool pool_;
    LoopbackServer server_;
    Recorder recorder_;
};

// The expected events show the order: loading, response status, raw body, parsed result. "T/K"
// reaches the server escaped as T%2FK, and the parameters keep their given order in the query.
TEST_F(CFBRequestExchange, AGetCarriesItsQueryAndUserAgentAndDeliversTheParsedReply) {
    server_.reply("/me", HttpReply::withStatus(200, R"({"id":"1000"})"));
    auto get = request({{"format", "json"}, {"access_token", "T/K"}}, "GET", server_.url("/me"), &recorder_);
    run(*get);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"loading", "response 200", R"(raw {"id":"1000"})",
                                                          R"(loaded {"id":"1000"})"}));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/me?format=json&access_token=T%2FK");
    EXPECT_EQ(requests[0].header("User-Agent"), "FacebookConnect");
}

// The server receives exactly the bytes generatePostBody builds. Text parts keep their given
// order, so the access token is the second part.
TEST_F(CFBRequestExchange, APostSendsItsParametersInTheBodyOnly) {
    server_.reply("/me/feed", HttpReply::withStatus(200, "true"));
    auto post =
        request({{"message", "hi"}, {"access_token", "TOK"}}, "POST", server_.url("/me/feed"), &recorder_);
    run(*post);
    EXPECT_EQ(recorder_.events.back(), R"(loaded {"result":"true"})");
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/me/feed");
    EXPECT_EQ(requests[0].header("Content-Type"),
              std::string("multipart/form-data; boundary=") + CFBRequest::kBoundary);
    EXPECT_EQ(requests[0].body, post->generatePostBody());
    const auto parts = readMultipart(requests[0].body, CFBRequest::kBoundary);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].name + "=" + parts[1].content, "access_token=TOK");
}

// A 400 reply with an error code still reaches the delegate as the service's own error 190.
// "false" fails with 10000, and an unparsable body loads as raw data.
TEST_F(CFBRequestExchange, RefusalsGarbageAndAClosedPortReachTheDelegate) {
    struct Case {
        HttpReply reply;
        std::string last;
    };
    const Case cases[] = {
        {HttpReply::withStatus(400, R"({"error_code":190,"error_msg":"Invalid"})"),
         "failed facebookErrDomain 190"},
        {HttpReply::withStatus(200, "false"), "failed facebookErrDomain 10000"},
        {HttpReply::withStatus(200, "<html>"), "loaded raw <html>"},
    };
    for (const Case& c : cases) {
        server_.reply("/me", c.reply);
        // Assigning a fresh Recorder clears both the events and done, so each case's last event
        // belongs to its own exchange.
        recorder_ = Recorder();
        run(*request({}, "GET", server_.url("/me"), &recorder_));
        EXPECT_EQ(recorder_.events.back(), c.last);
    }
    // A refused connection gives no response event, only loading followed by a URL error.
    recorder_ = Recorder();
    run(*request({}, "GET", "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/me",
                 &recorder_));
    EXPECT_EQ(recorder_.events,
              (std::vector<std::string>{
                  "loading",
                  "failed URLErrorDomain " + std::to_string(platform::net::kURLErrorCannotConnectToHost)}));
}

// The failure arrives inside connect itself, before any run loop turn, so the events can be
// checked right away.
TEST_F(CFBRequestExchange, AnAddressThatIsNoWebURLFailsAtOnce) {
    auto get = request({}, "GET", "ftp://g.test/me", &recorder_);
    get->connect();
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"loading", "failed URLErrorDomain -1002"}));
    EXPECT_FALSE(get->loading());
}

// With no delegate, nothing signals completion, so the wait polls loading() instead. The server
// still sees exactly one request.
TEST_F(CFBRequestExchange, WithoutADelegateTheReplyIsNotRead) {
    server_.reply("/method/auth.expireSession", HttpReply::withStatus(200, "true"));
    auto get = request({}, "GET", server_.url("/method/auth.expireSession"));
    get->connect();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !get->loading(); }, 60));
    EXPECT_EQ(server_.requests().size(), 1u);
}

}  // namespace
}  // namespace quillet
