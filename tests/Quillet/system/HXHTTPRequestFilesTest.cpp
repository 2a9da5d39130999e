/*
 * Exercises how requests use files: downloads written to a destination through a temporary file,
 * resumed downloads, redirects, downloads that end early or fail, cached answers, and request
 * bodies that are streamed or compressed from disk. Each test drives requests against a loopback
 * server and waits on the main run loop through RequestOutcome, which turns the end of a request
 * into "finished <status>" or "failed <code>: <text>". The fixture moves the documents folder into
 * a temporary folder, so the requests' private tmp folder can be listed afterwards and checked to
 * be empty. Table-driven cases share one fixture, so server routes and files carry over between
 * iterations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
#include "platform/foundation/Timer.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/Gzip.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using platform::Ref;
using platform::RunLoop;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::TempFolder;

// 21 characters long; the resume cases split it after 9, and the ranged answers count from its
// size.
constexpr const char* kBody = "the whole of the file";

/// Bytes that are not text and do not repeat in a way that hides a misplaced piece.
std::string patternedBytes(std::size_t size) {
    // Each byte takes bits 16 to 23 of a running multiply-and-add value seeded with 7, so the
    // output is the same on every run without short repeats; the initial '\0' fill is fully
    // overwritten.
    std::string bytes(size, '\0');
    unsigned value = 7;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

/// Answers with kBody, or with only what follows the "Range" start when `honoursRange`.
HttpReply rangedAnswer(const HttpRequest& request, bool honoursRange) {
    const std::string range = request.header("Range");
    const std::string body = kBody;
    // Without honoursRange, or without a "bytes=" prefix, the whole body goes back with 200.
    if (!honoursRange || range.rfind("bytes=", 0) != 0) return HttpReply::withStatus(200, body);
    // stoul reads the digits after "bytes=" and stops at the dash, so "bytes=9-" gives 9 and the
    // reply is a 206 with body[9..] and Content-Range "bytes 9-20/21".
    const std::size_t start = std::stoul(range.substr(6));
    return HttpReply::withStatus(206, body.substr(start))
        .header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(body.size() - 1) +
                                     "/" + std::to_string(body.size()));
}

class HXHTTPRequestFilesTest : public ::testing::Test {
protected:
    HXHTTPRequestFilesTest() : previousDocuments_(platform::FileLocations::documentsPath()) {
        // Temporary files of requests go to the documents folder's private "tmp".
        platform::FileLocations::setDocumentsPath((folder_.path() / "documents").string());
    }
    ~HXHTTPRequestFilesTest() override { platform::FileLocations::setDocumentsPath(previousDocuments_); }

    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
    /// What is left in the private temporary folder.
    std::vector<std::string> temporaryFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload makes a missing tmp folder give an empty list instead of
        // throwing, so a folder that was never created and one that was emptied both pass.
        for (const auto& entry : fs::directory_iterator(folder_.path() / "documents" / "tmp", error))
            names.push_back(entry.path().filename().string());
        return names;
    }
    Ref<HXHTTPRequest> request(const std::string& pathAndQuery) {
        return Ref<HXHTTPRequest>(HXHTTPRequest::requestWithURL(server_.url(pathAndQuery)));
    }
    /// Runs the request to its end: "finished <status>" or "failed <code>: <text>".
    std::string run(HXHTTPRequest& request) {
        // A fresh outcome for each run, so nothing recorded by an earlier request leaks into this
        // result.
        testsupport::RequestOutcome outcome;
        outcome.listenTo(request);
        return outcome.runToEnd(request);
    }
    /// A download of the path into `destination`, adjusted by `adjust`, run to its end.
    Ref<HXHTTPRequest> download(const std::string& pathAndQuery, const std::string& destination,
                                const std::function<void(HXHTTPRequest&)>& adjust = {}) {
        // adjust runs after the destination is set and before the start, so a case can override
        // the temporary path, resuming or the cache; the outcome is kept in outcome_ and the
        // request is returned for further checks.
        Ref<HXHTTPRequest> made = request(pathAndQuery);
        made->setDownloadDestinationPath(destination);
        if (adjust) adjust(*made);
        outcome_ = run(*made);
        return made;
    }

    platform::AutoreleasePool pool_;
    TempFolder folder_;
    LoopbackServer server_;
    std::string outcome_;

private:
    std::string previousDocuments_;
};

TEST_F(HXHTTPRequestFilesTest, ABodyIsWrittenIntoTheDestinationWholeAndNothingIsLeftBehind) {
    // 700000 bytes spans many reads; with a chunk size of 65000 the chunked reply needs eleven
    // chunks, the last one shorter.
    const std::string large = patternedBytes(700000);
    struct Case {
        std::string name;
        HttpReply reply;
        std::string expected;
    };
    HttpReply chunkedReply = HttpReply::withStatus(200, large);
    chunkedReply.chunked = true;
    chunkedReply.chunkSize = 65000;
    HttpReply gzipReply = HttpReply::withStatus(200, large);
    gzipReply.gzip = true;
    const Case cases[] = {
        {"plain", HttpReply::withStatus(200, kBody), kBody},
        {"large and chunked", chunkedReply, large},
        {"gzip", gzipReply, large},
        {"empty", HttpReply::withStatus(200, ""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.reply("/file", c.reply);
        // The destination already holds other text, so each case also proves that the download
        // replaces the file rather than appending to it.
        const std::string destination = folder_.writeText("download.bin", "what was there before");
        Ref<HXHTTPRequest> made = download("/file", destination);
        EXPECT_EQ("finished 200", outcome_);
        EXPECT_EQ(c.expected, folder_.read("download.bin"));
        // Once finished, the body must exist only in the destination: no data kept in memory, no
        // remembered temporary path and nothing left in tmp.
        EXPECT_EQ("", made->rawResponseData());
        EXPECT_EQ("", made->temporaryFileDownloadPath());
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
}

TEST_F(HXHTTPRequestFilesTest, AResumedDownloadAsksForTheRestAndAppendsOnlyWhatContinuesTheFile) {
    struct Case {
        std::string name;
        LoopbackServer::Handler answer;
        std::string outcome;
        std::string file;
    };
    const std::string body = kBody;
    const Case cases[] = {
        {"server honours the range", [](const HttpRequest& sent) { return rangedAnswer(sent, true); },
         "finished 206", body},
        {"server ignores the range", [](const HttpRequest& sent) { return rangedAnswer(sent, false); },
         "finished 200", body},
        // Appended, this would put the piece in the wrong place; it is taken as the body as it is.
        {"a range that starts elsewhere",
         [body](const HttpRequest&) {
             // A 206 whose range starts at byte 2, not at the 9 bytes already held; the file is
             // then expected to hold just these 19 bytes, as received.
             return HttpReply::withStatus(206, body.substr(2)).header("Content-Range", "bytes 2-20/21");
         },
         "finished 206", body.substr(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.route("/resumable", c.answer);
        // The partial file holds the first 9 bytes, so the request must ask for "bytes=9-".
        const std::string partial = folder_.writeText("partial", body.substr(0, 9));
        download("/resumable", path("resumed"), [&](HXHTTPRequest& r) {
            r.setTemporaryFileDownloadPath(partial);
            r.setAllowResumeForFileDownloads(true);
        });
        EXPECT_EQ("bytes=9-", server_.requests().back().header("Range"));
        EXPECT_EQ(c.outcome, outcome_);
        // A 200 replaces the partial data with all 21 bytes; a matching 206 adds the 12 missing
        // bytes after the 9 held ones, which also gives all 21.
        EXPECT_EQ(c.file, folder_.read("resumed"));
        // In each case the temporary file is either moved into the destination or removed.
        EXPECT_FALSE(fs::exists(partial));
    }
}

TEST_F(HXHTTPRequestFilesTest, ARedirectsBodyNeverReachesTheFile) {
    // The redirect carries a body and a Content-Type of its own; neither may reach the
    // destination, which must hold only /file's body, whether or not resuming is allowed.
    server_.reply("/moved", HttpReply::redirect(302, "/file").header("Content-Type", "text/plain"));
    server_.reply("/file", HttpReply::withStatus(200, kBody));
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "resuming allowed" : "no resuming");
        const std::string destination = path("after-redirect");
        Ref<HXHTTPRequest> made = download(
            "/moved", destination, [&](HXHTTPRequest& r) { r.setAllowResumeForFileDownloads(resume); });
        EXPECT_EQ("finished 200", outcome_);
        EXPECT_EQ(kBody, folder_.read("after-redirect"));
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
}

TEST_F(HXHTTPRequestFilesTest, AnEndedDownloadKeepsItsTemporaryFileOnlyWhenResumingIsAllowed) {
    HttpReply slow = HttpReply::withStatus(200, kBody);
    // The 30-second delay keeps the request open long enough to cancel it mid-download.
    slow.delaySeconds = 30;
    server_.reply("/slow", slow);
    HttpReply dropped;
    // A reply that always drops the connection, so the request ends with a lost connection instead
    // of an answer.
    dropped.drop = HttpReply::Always;
    server_.reply("/dropped", dropped);
    struct Case {
        std::string name;
        std::string path;
        bool resume;
        bool kept;
    };
    const Case cases[] = {
        {"cancelled, no resuming", "/slow", false, false},
        {"cancelled, resuming", "/slow", true, true},
        {"connection lost, no resuming", "/dropped", false, false},
        {"connection lost, resuming", "/dropped", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string partial = folder_.writeText("partial", "the first part");
        Ref<HXHTTPRequest> made = request(c.path);
        made->setDownloadDestinationPath(path("never"));
        made->setTemporaryFileDownloadPath(partial);
        made->setAllowResumeForFileDownloads(c.resume);
        testsupport::RequestOutcome outcome;
        outcome.listenTo(*made);
        made->startAsynchronous();
        // Only /slow is cancelled; /dropped ends by itself when the server closes the connection.
        if (c.path == "/slow") {
            // Nothing else wakes the main loop while the server holds the request.
            auto poll = RunLoop::main().scheduleTimer(0.01, true, [](platform::Timer&) {});
            // Waiting until the server has recorded the request means the cancel comes after
            // sending, not before.
            const std::size_t before = server_.requests().size();
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return server_.requests().size() > before; }, 60));
            poll->invalidate();
            made->cancel();
        }
        // Both paths wait until an outcome has been recorded before the files are checked.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !outcome.outcome.empty(); }, 60));
        // Detaches the outcome before it goes out of scope at the end of this iteration.
        made->setDelegate(nullptr);
        // With resuming allowed the partial file stays untouched; without it the file is gone, and
        // the test expects reading it to give an empty string.
        EXPECT_EQ(c.kept, fs::exists(partial));
        EXPECT_EQ(c.kept ? "the first part" : "", folder_.read("partial"));
        // No case may create the destination, since none of them finishes.
        EXPECT_FALSE(fs::exists(path("never")));
    }
}

TEST_F(HXHTTPRequestFilesTest, AFailedMoveOrInflationLeavesTheDestinationAsItWas) {
    HttpReply corrupt =
        HttpReply::withStatus(200, "this is not gzip at all").header("Content-Encoding", "gzip");
    server_.reply("/corrupt", corrupt);
    server_.reply("/file", HttpReply::withStatus(200, kBody));
    // A folder with a file inside and a plain file act as obstacles; every case checks that both
    // survive unchanged.
    folder_.writeText("folder/inside", "kept");
    folder_.writeText("stands-in-the-way", "a file, not a folder");
    const std::string temporary = path("temporary");
    struct Case {
        std::string name;
        std::string source;
        std::string destination;
        std::string outcome;
    };
    // Each failure comes back as code 8 with a message naming the paths involved; the last case
    // aims at the plain file, which a failed inflation must leave as it was.
    const Case cases[] = {
        {"a folder at the destination", "/file", path("folder"),
         "failed 8: Unable to remove file at path '" + path("folder") + "'"},
        {"no folder for the destination", "/file", path("missing/file"),
         "failed 8: Failed to move file from '" + temporary + "' to '" + path("missing/file") + "'"},
        {"a file where the folder should be", "/file", path("stands-in-the-way/file"),
         "failed 8: Failed to move file from '" + temporary + "' to '" + path("stands-in-the-way/file") +
             "'"},
        {"a body that does not inflate", "/corrupt", path("stands-in-the-way"),
         "failed 8: Decompression of " + temporary + " failed with code -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXHTTPRequest> made = download(
            c.source, c.destination, [&](HXHTTPRequest& r) { r.setTemporaryFileDownloadPath(temporary); });
        EXPECT_EQ(c.outcome, outcome_);
        EXPECT_EQ("kept", folder_.read("folder/inside"));
        EXPECT_EQ("a file, not a folder", folder_.read("stands-in-the-way"));
        // Even on failure the caller-chosen temporary file is removed, and tmp stays empty.
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
}

TEST_F(HXHTTPRequestFilesTest, ACachedAnswerIsACopyInTheCallersFile) {
    HXDownloadCache cache;
    cache.setStoragePath(path("cache"));
    // max-age=600 keeps the answer fresh for ten minutes, long after the later requests run.
    server_.reply("/doc", HttpReply::withStatus(200, kBody).header("Cache-Control", "max-age=600"));
    download("/doc", path("first"), [&](HXHTTPRequest& r) { r.setDownloadCache(&cache); });
    ASSERT_EQ("finished 200", outcome_);

    for (const char* name : {"second", "third"}) {
        SCOPED_TRACE(name);
        Ref<HXHTTPRequest> cached = download("/doc", path(name), [&](HXHTTPRequest& r) {
            r.setDownloadCache(&cache);
            // With this policy a fresh cached entry is used without contacting the server, so the
            // server sees only the first request, as checked after the loop.
            r.setCachePolicy(HXOnlyLoadIfNotCachedCachePolicy);
        });
        EXPECT_EQ("finished 200", outcome_);
        EXPECT_TRUE(cached->didUseCachedResponse());
        // The destination stays the caller's path rather than the cache's own file.
        EXPECT_EQ(path(name), cached->downloadDestinationPath());
        EXPECT_EQ(kBody, folder_.read(name));
        // Whatever the caller does with its file, the cache keeps its own.
        folder_.writeText(name, "changed by the caller");
    }
    // One request in all: both later downloads were served from the cache, even after the caller
    // changed its copies.
    EXPECT_EQ(1u, server_.requests().size());
}

TEST_F(HXHTTPRequestFilesTest, BodiesStreamedFromDiskArriveWholeAndTheirOwnFilesGoAway) {
    server_.reply("/upload", HttpReply::withStatus(200, "ok"));
    // One million bytes, large enough to be sent in several pieces.
    const std::string large = patternedBytes(1000000);
    const std::string source = folder_.writeText("large.bin", large);
    const std::string callers = folder_.writeText("callers-body", "prepared by the caller");
    struct Case {
        std::string name;
        std::function<void(HXHTTPRequest&)> fill;
        std::string sent;
    };
    const Case cases[] = {
        {"a large file",
         [&](HXHTTPRequest& r) {
             r.setShouldStreamPostDataFromDisk(true);
             EXPECT_TRUE(r.appendPostDataFromFile(source));
         },
         large},
        {"appended pieces",
         [](HXHTTPRequest& r) {
             r.setShouldStreamPostDataFromDisk(true);
             r.appendPostData("one, ");
             // An empty piece adds nothing, so the body is "one, two" with a Content-Length of 8.
             r.appendPostData("");
             r.appendPostData("two");
         },
         "one, two"},
        {"the caller's own file", [&](HXHTTPRequest& r) { r.setPostBodyFilePath(callers); },
         "prepared by the caller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXHTTPRequest> made = request("/upload");
        c.fill(*made);
        EXPECT_EQ("finished 200", run(*made));
        const HttpRequest sent = server_.requests().back();
        // A request given a body and no method goes out as POST.
        EXPECT_EQ("POST", sent.method);
        EXPECT_EQ(std::to_string(c.sent.size()), sent.header("Content-Length"));
        // EXPECT_TRUE reports a mismatch without printing both megabyte-sized strings.
        EXPECT_TRUE(sent.body == c.sent);
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
    EXPECT_EQ("prepared by the caller", folder_.read("callers-body"));
}

TEST_F(HXHTTPRequestFilesTest, CompressedBodiesGoOutAsGzipFromMemoryOrDisk) {
    server_.reply("/upload", HttpReply::withStatus(200, "ok"));
    // Half patterned bytes and half a run of 'z', so the gzip output is smaller than the input, as
    // checked below.
    const std::string large = patternedBytes(300000) + std::string(300000, 'z');
    const std::string callers = folder_.writeText("callers-body", large);
    struct Case {
        std::string name;
        std::function<void(HXHTTPRequest&)> fill;
    };
    const Case cases[] = {
        {"in memory", [&](HXHTTPRequest& r) { r.appendPostData(large); }},
        {"streamed from its own file",
         [&](HXHTTPRequest& r) {
             r.setShouldStreamPostDataFromDisk(true);
             r.appendPostData(large);
         }},
        {"the caller's own file", [&](HXHTTPRequest& r) { r.setPostBodyFilePath(callers); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXHTTPRequest> made = request("/upload");
        made->setShouldCompressRequestBody(true);
        c.fill(*made);
        EXPECT_EQ("finished 200", run(*made));
        const HttpRequest sent = server_.requests().back();
        EXPECT_EQ("gzip", sent.header("Content-Encoding"));
        // Content-Length must match the compressed size, not the size of the original body.
        EXPECT_EQ(std::to_string(sent.body.size()), sent.header("Content-Length"));
        EXPECT_LT(sent.body.size(), large.size());
        // Inflating the sent body with the original size as a hint must give back the exact input.
        EXPECT_TRUE(uncompressZippedData(sent.body, large.size()) == large);
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
    // The caller's own file must still hold the uncompressed body, so compression wrote its output
    // somewhere else.
    EXPECT_TRUE(folder_.read("callers-body") == large);
}

TEST_F(HXHTTPRequestFilesTest, AFormWithFilesIsBuiltOnDiskAndRedirectsTreatItsBodyAsTheyTreatOthers) {
    server_.reply("/form", HttpReply::withStatus(200, "ok"));
    server_.reply("/see-other", HttpReply::redirect(303, "/form"));
    server_.reply("/temporary", HttpReply::redirect(307, "/form"));
    const std::string file = folder_.writeText("notes.txt", "file text");
    const std::string body =
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--0xKhTmLbOuNdArY\r\n"
        "Content-Disposition: form-data; name=\"f\"; filename=\"notes.txt\"\r\nContent-Type: "
        "text/plain\r\n\r\n"
        "file text\r\n--0xKhTmLbOuNdArY--\r\n";
    struct Case {
        std::string path;
        std::string method;
        std::string body;
    };
    // 303 turns the follow-up into a GET without a body; 307 repeats the POST with the same body.
    const Case cases[] = {{"/form", "POST", body}, {"/see-other", "GET", ""}, {"/temporary", "POST", body}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Ref<HXFormDataRequest> form(HXFormDataRequest::requestWithURL(server_.url(c.path)));
        form->addPostValue("1", "a");
        form->addFile(file, "f");
        EXPECT_EQ("finished 200", run(*form));
        // A form with a file attached switches to streaming its body from disk.
        EXPECT_TRUE(form->shouldStreamPostDataFromDisk());
        const HttpRequest sent = server_.requests().back();
        EXPECT_EQ(c.method, sent.method);
        EXPECT_EQ(c.body, sent.body);
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
}

TEST_F(HXHTTPRequestFilesTest, ABodyFileThatCannotBeWrittenOrSizedFailsWithCodeEight) {
    server_.reply("/upload", HttpReply::withStatus(200, "ok"));
    struct Case {
        std::string name;
        std::function<void(HXHTTPRequest&)> fill;
        std::string outcome;
    };
    const Case cases[] = {
        {"a full disk",
         [](HXHTTPRequest& r) {
             r.setShouldStreamPostDataFromDisk(true);
             // Writing to /dev/full always fails, so building the body file fails before anything
             // is sent.
             r.setPostBodyFilePath("/dev/full");
             r.appendPostData(patternedBytes(100000));
         },
         "failed 8: Failed to write to file at path '/dev/full'"},
        {"no such file", [&](HXHTTPRequest& r) { r.setPostBodyFilePath(path("gone")); },
         "failed 8: Failed to get attributes for file at path '" + path("gone") + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXHTTPRequest> made = request("/upload");
        c.fill(*made);
        EXPECT_EQ(c.outcome, run(*made));
    }
    // Neither case reaches the server, because both fail while the body is being prepared.
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace quillet
