// Bodies built in a file rather than in memory, and sent from it.
#include <filesystem>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXTemporaryFiles.h"

namespace quillet {

namespace fs = std::filesystem;

namespace {

// Size of the buffer each read from a source file fills before its bytes join the body: 262144
// bytes, so a 600000-byte file goes over in reads of 262144, 262144 and 75712.
constexpr std::size_t kFileCopyBufferSize = 262144;

// fs::remove returns false both when nothing was there and when deletion failed; only a set error
// code counts, so a file already gone is no failure.
std::optional<platform::Error> removeFile(const std::string& path) {
    std::error_code error;
    if (!fs::remove(path, error) && error)
        return fileManagementError("Failed to delete file at path '" + path + "'", error);
    return std::nullopt;
}

}  // namespace

void HXHTTPRequest::setupPostBody() {
    // A request not streaming from disk keeps its body in settings_.postBody, and appended data
    // goes there.
    if (!settings_.shouldStreamPostDataFromDisk) return;
    // With no path given, a temporary one is made and marked as this request's own, so
    // removePostDataFile deletes it later; a caller's file is never deleted there.
    if (settings_.postBodyFilePath.empty()) {
        settings_.postBodyFilePath = uniqueTemporaryPath();
        didCreateTemporaryPostDataFile_ = true;
    }
    // The stream is opened once and kept for later appends; trunc drops whatever the file held, so
    // a caller's file is overwritten, not added to.
    if (!postBodyWriteStream_)
        postBodyWriteStream_ =
            std::make_unique<std::ofstream>(settings_.postBodyFilePath, std::ios::binary | std::ios::trunc);
}

void HXHTTPRequest::appendPostData(const std::string& data) {
    // Empty data returns before setupPostBody, so it neither creates nor truncates a file.
    if (data.empty()) return;
    setupPostBody();
    if (postBodyWriteStream_)
        postBodyWriteStream_->write(data.data(), static_cast<std::streamsize>(data.size()));
    else
        settings_.postBody += data;
}

bool HXHTTPRequest::appendPostDataFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    setupPostBody();
    std::vector<char> chunk(kFileCopyBufferSize);
    // The last read fills less than the buffer and sets failbit, so read is false; gcount above
    // zero still lets those bytes through, and a read of zero bytes ends the loop.
    while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
        if (postBodyWriteStream_)
            postBodyWriteStream_->write(chunk.data(), file.gcount());
        else
            settings_.postBody.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    // Reaching the end sets eof and fail, which are expected; only a read error makes this false,
    // and bytes already appended stay in the body.
    return !file.bad();
}

bool HXHTTPRequest::buildPostBodyFile() {
    if (postBodyWriteStream_) {
        // Closing flushes, so fail afterwards also catches a write that never completed; the
        // stream is dropped either way, and a later append reopens and truncates the file.
        postBodyWriteStream_->close();
        const bool written = !postBodyWriteStream_->fail();
        postBodyWriteStream_.reset();
        // A body cut short by a full disk would otherwise go out as if whole.
        if (!written) {
            failWithError(
                fileManagementError("Failed to write to file at path '" + settings_.postBodyFilePath + "'",
                                    std::make_error_code(std::errc::io_error)));
            return false;
        }
    }
    std::error_code error;
    std::uintmax_t size = fs::file_size(settings_.postBodyFilePath, error);
    if (!error && settings_.shouldCompressRequestBody) {
        // The path is recorded before compressing, so removePostDataFile deletes a half-written
        // file too.
        compressedPostBodyFilePath_ = uniqueTemporaryPath();
        // A compression cut short would go out as a whole body.
        if (compressDataFromFile(settings_.postBodyFilePath, compressedPostBodyFilePath_) != 0) {
            failWithError(
                fileManagementError("Failed to write to file at path '" + compressedPostBodyFilePath_ + "'",
                                    std::make_error_code(std::errc::io_error)));
            return false;
        }
        size = fs::file_size(compressedPostBodyFilePath_, error);
    }
    if (error) {
        const std::string& path =
            compressedPostBodyFilePath_.empty() ? settings_.postBodyFilePath : compressedPostBodyFilePath_;
        failWithError(fileManagementError("Failed to get attributes for file at path '" + path + "'", error));
        return false;
    }
    // When compressing, the length is that of the compressed file, the bytes that actually go out.
    postLength_ = size;
    return true;
}

std::optional<platform::Error> HXHTTPRequest::removePostDataFile() {
    std::optional<platform::Error> failure;
    if (didCreateTemporaryPostDataFile_) {
        // The stream is let go first so the file is closed before deletion; std::exchange clears
        // the path, so a second call deletes nothing.
        postBodyWriteStream_.reset();
        didCreateTemporaryPostDataFile_ = false;
        failure = removeFile(std::exchange(settings_.postBodyFilePath, ""));
    }
    if (!compressedPostBodyFilePath_.empty()) {
        std::optional<platform::Error> compressed =
            removeFile(std::exchange(compressedPostBodyFilePath_, ""));
        // The first failure is the one returned, but the compressed file is still removed after
        // the body file failed.
        if (!failure) failure = compressed;
    }
    return failure;
}

void HXHTTPRequest::discardTemporaryFiles() {
    (void)removePostDataFile();  // the request is over: a file left behind fails nothing more
    discardTemporaryDownloadFile();
}

}  // namespace quillet
