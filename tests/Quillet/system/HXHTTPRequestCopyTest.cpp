/*
 * Checks that copying a request carries the caller's settings into a new request that then runs on
 * its own against a loopback server. A Listener registers its own member functions as the
 * request's callbacks and records the name of each event, so running a copy shows which callbacks
 * the copy kept. The fixture points the documents folder into a temporary folder for its lifetime
 * and restores the previous path on teardown. Each test runs the original first, then the copy,
 * and compares what the server received from both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadCache.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXFormDataRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using platform::Ref;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::TempFolder;

/// Hears its requests through selectors of its own, so a copy shows which ones it carries.
class Listener : public HXHTTPRequestDelegate {
public:
    void began(HXHTTPRequest* request) { note("began", request); }
    void headers(HXHTTPRequest* request) { note("headers", request); }
    void done(HXHTTPRequest* request) {
        // The status code is part of the event text, so a whole run can be compared as one
        // sequence such as "began", "headers", "done 201".
        note("done " + std::to_string(request->responseStatusCode()), request);
    }
    // The failure's error code goes into the event text in the same way, so a failed run ends with
    // "broke <code>".
    void broke(HXHTTPRequest* request) { note("broke " + std::to_string(request->error()->code()), request); }

    // Each callback is a member-function pointer cast to HXRequestSelector and called on the
    // delegate, so a copy that keeps the delegate and selectors reports into this same Listener.
    void listenTo(HXHTTPRequest& request) {
        request.setDelegate(this);
        request.setDidStartSelector(static_cast<HXRequestSelector>(&Listener::began));
        request.setDidReceiveResponseHeadersSelector(static_cast<HXRequestSelector>(&Listener::headers));
        request.setDidFinishSelector(static_cast<HXRequestSelector>(&Listener::done));
        request.setDidFailSelector(static_cast<HXRequestSelector>(&Listener::broke));
    }
    /// Starts the request and runs the main loop until it has ended; what it told, in order.
    std::vector<std::string> run(HXHTTPRequest& request) {
        // Cleared before every run, so a second run on the copy returns only the copy's events and
        // waits for the copy's own end.
        heard.clear();
        ended = false;
        request.startAsynchronous();
        // Waits for at most 60 seconds of main-loop running; on timeout the expectation fails but
        // whatever was heard is still returned.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([this] { return ended; }, 60));
        return heard;
    }

    std::vector<std::string> heard;
    bool ended = false;

private:
    void note(const std::string& event, HXHTTPRequest*) {
        heard.push_back(event);
        // rfind at position 0 matches only at the start, so this is a prefix test: any event that
        // begins with "done" or "broke" ends the run, and the flag stays set until run() clears
        // it.
        ended = ended || event.rfind("done", 0) == 0 || event.rfind("broke", 0) == 0;
    }
};

// An empty progress delegate; only its address is used, to check that the copy points at the same
// object.
class Share : public HXProgressDelegate {};

class HXHTTPRequestCopyTest : public ::testing::Test {
protected:
    // previousDocuments_ is read in the initializer list so the destructor can restore it; all
    // members are built before this body runs, so folder_.path() is usable here.
    HXHTTPRequestCopyTest() : previousDocuments_(platform::FileLocations::documentsPath()) {
        platform::FileLocations::setDocumentsPath((folder_.path() / "documents").string());
        // Every PUT to /put is answered with 201 and the body "stored", which the download
        // destination must end up holding.
        server_.reply("/put", HttpReply::withStatus(201, "stored"));
    }
    ~HXHTTPRequestCopyTest() override { platform::FileLocations::setDocumentsPath(previousDocuments_); }

    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    platform::AutoreleasePool pool_;
    TempFolder folder_;
    LoopbackServer server_;
    Listener listener_;

private:
    std::string previousDocuments_;
};

TEST_F(HXHTTPRequestCopyTest, ACopyCarriesTheCallersSettingsAndRunsOnItsOwn) {
    HXDownloadCache cache;
    cache.setStoragePath(path("cache"));
    Share uploads;
    Share downloads;
    Ref<HXHTTPRequest> original(HXHTTPRequest::requestWithURL(server_.url("/put")));
    listener_.listenTo(*original);
    original->setRequestMethod("PUT");
    original->setShouldStreamPostDataFromDisk(true);
    original->appendPostData("a body on disk");
    original->setShouldCompressRequestBody(true);
    original->addRequestHeader("X-Mine", "yes");
    original->setUseCookiePersistence(false);
    platform::net::HTTPCookie flavour;
    flavour.name = "flavour";
    flavour.value = "plain";
    flavour.domain = "127.0.0.1";
    original->requestCookies().push_back(flavour);
    original->setUsername("user");
    original->setPassword("secret");
    original->setDownloadDestinationPath(path("copied-download"));
    original->setAllowResumeForFileDownloads(true);
    original->setTimeOutSeconds(7);
    original->setNumberOfTimesToRetryOnTimeout(2);
    original->setShowAccurateProgress(false);
    original->setUploadProgressDelegate(&uploads);
    original->setDownloadProgressDelegate(&downloads);
    original->setPersistentConnectionTimeoutSeconds(30);
    original->setDownloadCache(&cache);

    // Built already: sized, compressed into a file of the original's own.
    original->buildPostBody();
    // The copy is made after buildPostBody has already produced a compressed body file; the copy
    // must report a temporary body file of its own at a different path, so each request can delete
    // its own file when it ends.
    Ref<HXHTTPRequest> copy = original->copy();
    EXPECT_EQ("PUT", copy->requestMethod());
    EXPECT_EQ(7, copy->timeOutSeconds());
    EXPECT_EQ(30, copy->persistentConnectionTimeoutSeconds());
    EXPECT_FALSE(copy->showAccurateProgress());
    EXPECT_EQ(&uploads, copy->uploadProgressDelegate());
    EXPECT_EQ(&downloads, copy->downloadProgressDelegate());
    EXPECT_TRUE(copy->allowResumeForFileDownloads());
    EXPECT_EQ(path("copied-download"), copy->downloadDestinationPath());
    EXPECT_EQ(&cache, copy->downloadCache());
    EXPECT_TRUE(copy->shouldStreamPostDataFromDisk());
    EXPECT_TRUE(copy->didCreateTemporaryPostDataFile());
    EXPECT_NE(original->postBodyFilePath(), copy->postBodyFilePath());

    // The original ends first and takes its own body file with it; the copy still has its own.
    EXPECT_EQ((std::vector<std::string>{"began", "headers", "done 201"}), listener_.run(*original));
    // The original's run already wrote "stored" to the destination; removing it here means the
    // final read proves that the copy wrote it too.
    fs::remove(path("copied-download"));
    EXPECT_EQ((std::vector<std::string>{"began", "headers", "done 201"}), listener_.run(*copy));
    // Exactly one request from each; the loop checks that both carried the same method,
    // gzip-compressed body, custom header, cookie and credentials.
    ASSERT_EQ(2u, server_.requests().size());
    for (const HttpRequest& sent : server_.requests()) {
        EXPECT_EQ("PUT", sent.method);
        EXPECT_EQ("a body on disk", uncompressZippedData(sent.body, 100));
        EXPECT_EQ("gzip", sent.header("Content-Encoding"));
        EXPECT_EQ("yes", sent.header("X-Mine"));
        // Only the cookie added by hand is sent, since cookie persistence is turned off on the
        // original and so on the copy.
        EXPECT_EQ("flavour=plain", sent.header("Cookie"));
        // The username and password must turn into the same Basic Authorization value for both
        // requests.
        EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", sent.header("Authorization"));
    }
    EXPECT_EQ("stored", folder_.read("copied-download"));
    // Both temporary compressed body files must have been removed from the documents folder's tmp
    // once each request ended.
    EXPECT_TRUE(fs::is_empty(folder_.path() / "documents" / "tmp"));
}

TEST_F(HXHTTPRequestCopyTest, AFormCopySendsTheSameForm) {
    server_.reply("/form", HttpReply::withStatus(200, "ok"));
    const std::string file = folder_.writeText("notes.txt", "file text");
    Ref<HXFormDataRequest> form(HXFormDataRequest::requestWithURL(server_.url("/form")));
    listener_.listenTo(*form);
    form->setUseCookiePersistence(false);
    form->addPostValue("é", "a");
    form->addFile(file, "f");
    form->setStringEncoding(HXISOLatin1StringEncoding);
    Ref<HXHTTPRequest> copy = form->copy();
    // The copy is created through the base type; the cast proves it is still a form request, so
    // the form-specific settings could come along.
    auto* formCopy = dynamic_cast<HXFormDataRequest*>(copy.get());
    ASSERT_NE(nullptr, formCopy);
    EXPECT_EQ(HXISOLatin1StringEncoding, formCopy->stringEncoding());
    EXPECT_EQ(HXFormDataRequest::URLEncoded, formCopy->postFormat());
    listener_.run(*form);
    listener_.run(*copy);
    ASSERT_EQ(2u, server_.requests().size());
    // The two bodies must match byte for byte, and the copy's body must hold the value in the
    // chosen single-byte encoding right before the next boundary, with that charset named in
    // Content-Type.
    EXPECT_EQ(server_.requests()[0].body, server_.requests()[1].body);
    EXPECT_NE(std::string::npos, server_.requests()[1].body.find("\xE9\r\n--0xKhTmLbOuNdArY\r\n"));
    EXPECT_EQ("multipart/form-data; charset=iso-8859-1; boundary=0xKhTmLbOuNdArY",
              server_.requests()[1].header("Content-Type"));
}

}  // namespace
}  // namespace quillet
