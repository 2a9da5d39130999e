// Downloads into a file: the body is written to a temporary file as it arrives, resumed from what
// an earlier attempt left there when allowed, and moved (or inflated) into place at the end.
#include <filesystem>

#include "Quillet/system/HTTP/HXHTTPRequest/HXDownloadFileWriter.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXTemporaryFiles.h"

namespace quillet {

namespace fs = std::filesystem;

bool HXHTTPRequest::applyRangeHeader() {
    partialDownloadSize_ = 0;
    if (!settings_.allowResumeForFileDownloads || settings_.downloadDestinationPath.empty() ||
        settings_.temporaryFileDownloadPath.empty())
        return true;
    // Asked afresh on every attempt: an earlier one may have added to the file.
    removeRequestHeader("Range");
    std::error_code error;
    if (!fs::exists(settings_.temporaryFileDownloadPath, error)) return true;
    const std::uintmax_t size = fs::file_size(settings_.temporaryFileDownloadPath, error);
    if (error) {
        failWithError(fileManagementError(
            "Failed to get attributes for file at path '" + settings_.temporaryFileDownloadPath + "'",
            error));
        return false;
    }
    partialDownloadSize_ = size;
    if (size > 0) addRequestHeader("Range", "bytes=" + std::to_string(size) + "-");
    return true;
}

bool HXHTTPRequest::writesToDownloadFile() const {
    return !settings_.downloadDestinationPath.empty() &&
           !(settings_.delegate && settings_.delegate->receivesData());
}

bool HXHTTPRequest::keepsResponseBody() const { return !needsRedirect_ && authenticationNeeded_ == 0; }

void HXHTTPRequest::writeToDownloadFile(std::string_view bytes) {
    if (!downloadFile_) openDownloadFile();
    downloadFile_->write(bytes);
}

void HXHTTPRequest::openDownloadFile() {
    bool append = false;
    if (settings_.temporaryFileDownloadPath.empty()) {
        settings_.temporaryFileDownloadPath = uniqueTemporaryPath();
    } else if (partialDownloadSize_ > 0) {
        // Only a partial answer starting where the file ends carries the rest of it; anything
        // else is the whole body again (or no part of it) and starts the file over.
        append = responseStatusCode_ == 206 &&
                 contentRangeStart(responseHeader("Content-Range")) == partialDownloadSize_;
        if (!append) {
            if (settings_.showAccurateProgress && settings_.shouldResetDownloadProgress && contentLength_ > 0)
                incrementDownloadSizeBy(-static_cast<std::int64_t>(partialDownloadSize_));
            partialDownloadSize_ = 0;
        }
    }
    downloadFile_ = std::make_unique<HXDownloadFileWriter>(settings_.temporaryFileDownloadPath, append);
}

bool HXHTTPRequest::closeDownloadFile() {
    if (!downloadFile_) return true;
    const bool written = downloadFile_->close();
    downloadFile_.reset();
    return written;
}

std::optional<platform::Error> HXHTTPRequest::finishDownload() {
    // An empty body still replaces what the destination held.
    if (!downloadFile_) openDownloadFile();
    const std::string temporary = settings_.temporaryFileDownloadPath;
    if (!closeDownloadFile()) {
        discardTemporaryDownloadFile();
        return fileManagementError("Failed to write to file at path '" + temporary + "'",
                                   std::make_error_code(std::errc::io_error));
    }
    std::string source = temporary;
    if (isResponseCompressed()) {
        // Inflated beside, never into the destination: a corrupt body leaves the old file whole.
        source = uniqueTemporaryPath();
        const int result = uncompressZippedDataFromFile(temporary, source);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        settings_.temporaryFileDownloadPath.clear();
        if (result != 0) {
            fs::remove(source, ignored);
            return networkRequestError(HXFileManagementError, "Decompression of " + temporary +
                                                                  " failed with code " +
                                                                  std::to_string(static_cast<short>(result)));
        }
    }
    if (std::optional<platform::Error> failure =
            moveFileIntoPlace(source, settings_.downloadDestinationPath)) {
        std::error_code ignored;
        if (source != temporary) fs::remove(source, ignored);
        discardTemporaryDownloadFile();
        return failure;
    }
    settings_.temporaryFileDownloadPath.clear();
    return std::nullopt;
}

void HXHTTPRequest::discardTemporaryDownloadFile() {
    (void)closeDownloadFile();  // discarded, or kept to resume, where its length is checked again
    if (settings_.temporaryFileDownloadPath.empty() || settings_.allowResumeForFileDownloads) return;
    std::error_code ignored;
    fs::remove(settings_.temporaryFileDownloadPath, ignored);
    settings_.temporaryFileDownloadPath.clear();
}

bool HXHTTPRequest::deliverCachedFile(const std::string& cachedPath) {
    // A copy of its own: the caller may move or change its file, never the cache's.
    const std::string copy = uniqueTemporaryPath();
    std::error_code error;
    fs::copy_file(cachedPath, copy, error);
    if (!error && !moveFileIntoPlace(copy, settings_.downloadDestinationPath)) return true;
    fs::remove(copy, error);
    return false;
}

}  // namespace quillet
