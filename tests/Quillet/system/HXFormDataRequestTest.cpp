#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXFormDataRequest.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::TempFolder;

class HXFormDataRequestTest : public ::testing::Test {
protected:
    HXFormDataRequestTest() { server_.reply("/form", HttpReply::withStatus(200, "ok")); }

    /// A form request for the server, filled by `fill`, run to its end; what the server received.
    HttpRequest post(const std::function<void(HXFormDataRequest&)>& fill) {
        platform::Ref<HXFormDataRequest> request(HXFormDataRequest::requestWithURL(server_.url("/form")));
        testsupport::RequestOutcome outcome;
        outcome.listenTo(*request);
        fill(*request);
        EXPECT_EQ("finished 200", outcome.runToEnd(*request));
        return server_.requests().back();
    }

    platform::AutoreleasePool pool_;
    LoopbackServer server_;
    TempFolder folder_;
};

TEST_F(HXFormDataRequestTest, URLEncodedBodiesEscapeEverythingButUnreservedCharacters) {
    const HttpRequest sent = post([](HXFormDataRequest& form) {
        form.addPostValue("1", "a");
        form.addPostValue("x y&z", "b");
        form.addPostValue(":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`-._é", "all");
    });
    EXPECT_EQ("POST", sent.method);
    EXPECT_EQ("application/x-www-form-urlencoded; charset=utf-8", sent.header("Content-Type"));
    EXPECT_EQ(
        "a=1&b=x%20y%26z&all=%3A%2F%3F%23%5B%5D%40%21%24%20%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%"
        "5C%5E%7E%60-._%C3%A9",
        sent.body);
    EXPECT_EQ(std::to_string(sent.body.size()), sent.header("Content-Length"));
}

TEST_F(HXFormDataRequestTest, SettingAValueReplacesEveryEarlierOneAndGoesLast) {
    const HttpRequest sent = post([](HXFormDataRequest& form) {
        form.addPostValue("1", "k");
        form.addPostValue("2", "other");
        form.addPostValue("3", "k");
        form.setPostValue("4", "k");
        form.setStringEncoding(HXISOLatin1StringEncoding);
        form.addPostValue("é", "latin");
        EXPECT_EQ(3u, form.postData().size());
    });
    EXPECT_EQ("application/x-www-form-urlencoded; charset=iso-8859-1", sent.header("Content-Type"));
    EXPECT_EQ("other=2&k=4&latin=%E9", sent.body);
}

TEST_F(HXFormDataRequestTest, MultipartBodiesAreExact) {
    const std::string path = folder_.writeText("notes.txt", "file text");
    struct Case {
        std::string name;
        std::function<void(HXFormDataRequest&)> fill;
        std::string body;
    };
    const std::string head = "--0xKhTmLbOuNdArY\r\n";
    const std::string separator = "\r\n--0xKhTmLbOuNdArY\r\n";
    const std::string close = "\r\n--0xKhTmLbOuNdArY--\r\n";
    const Case cases[] = {
        {"a value and no file: no separator before the close",
         [](HXFormDataRequest& form) {
             form.setPostFormat(HXFormDataRequest::MultipartFormData);
             form.addPostValue("v", "k");
         },
         head + "Content-Disposition: form-data; name=\"k\"\r\n\r\nv" + close},
        {"a file by path, named and typed from the path",
         [&](HXFormDataRequest& form) {
             form.setPostFormat(HXFormDataRequest::MultipartFormData);
             form.addFile(path, "upload");
         },
         head + "Content-Disposition: form-data; name=\"upload\"; filename=\"notes.txt\"\r\n" +
             "Content-Type: text/plain\r\n\r\nfile text" + close},
        {"a file makes a URL-encoded form multipart, values first",
         [&](HXFormDataRequest& form) {
             form.addData("\x01\x02", "blob");
             form.addPostValue("1", "a");
             form.addFile(path, "report.csv", "text/csv", "doc");
             form.addPostValue("2", "b");
         },
         head + "Content-Disposition: form-data; name=\"a\"\r\n\r\n1" + separator +
             "Content-Disposition: form-data; name=\"b\"\r\n\r\n2" + separator +
             "Content-Disposition: form-data; name=\"blob\"; filename=\"file\"\r\n" +
             "Content-Type: application/octet-stream\r\n\r\n\x01\x02" + separator +
             "Content-Disposition: form-data; name=\"doc\"; filename=\"report.csv\"\r\n" +
             "Content-Type: text/csv\r\n\r\nfile text" + close},
        {"quotes and line ends in names cannot end the parameter",
         [](HXFormDataRequest& form) {
             form.setPostFormat(HXFormDataRequest::MultipartFormData);
             form.addData("d", "a\"b\r\nc.txt", "text/plain", "x\"\r\ny");
         },
         head + "Content-Disposition: form-data; name=\"x%22%0D%0Ay\"; filename=\"a%22b%0D%0Ac.txt\"\r\n" +
             "Content-Type: text/plain\r\n\r\nd" + close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpRequest sent = post(c.fill);
        EXPECT_EQ("multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY",
                  sent.header("Content-Type"));
        EXPECT_EQ(c.body, sent.body);
    }
}

TEST_F(HXFormDataRequestTest, AFilePathThatIsNoFileFailsWithCodeSixAndSendsNothing) {
    struct Case {
        std::string path;
        bool removedBeforeSending;
    };
    const Case cases[] = {
        {(folder_.path() / "missing.bin").string(), false},
        {folder_.path().string(), false},
        {folder_.writeText("gone.txt", "x"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        platform::Ref<HXFormDataRequest> request(HXFormDataRequest::requestWithURL(server_.url("/form")));
        testsupport::RequestOutcome outcome;
        outcome.listenTo(*request);
        request->addPostValue("1", "a");
        request->addFile(c.path, "f");
        EXPECT_EQ(1u, request->fileData().size());
        if (c.removedBeforeSending) std::filesystem::remove(c.path);
        EXPECT_EQ("failed 6: No file exists at " + c.path, outcome.runToEnd(*request));
    }
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace quillet
