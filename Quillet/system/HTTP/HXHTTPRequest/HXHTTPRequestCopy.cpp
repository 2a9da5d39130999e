// Copies of a request: the caller's settings go over, nothing of a run does.
#include <filesystem>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXTemporaryFiles.h"

namespace quillet {

platform::Ref<HXHTTPRequest> HXHTTPRequest::copy() const {
    auto made = platform::Ref<HXHTTPRequest>::adopt(new HXHTTPRequest(url_));
    copySettingsTo(*made);
    return made;
}

void HXHTTPRequest::copySettingsTo(HXHTTPRequest& copy) const {
    copy.setDelegate(delegate());
    copy.requestMethod_ = requestMethod_;
    copy.postBody_ = postBody_;
    copy.shouldStreamPostDataFromDisk_ = shouldStreamPostDataFromDisk_;
    copy.postBodyFilePath_ = postBodyFilePath_;
    if (didCreateTemporaryPostDataFile_) {
        // This request deletes its own body file when it ends; the copy gets a file of its own.
        if (postBodyWriteStream_) postBodyWriteStream_->flush();
        copy.postBodyFilePath_ = uniqueTemporaryPath();
        copy.didCreateTemporaryPostDataFile_ = true;
        std::error_code ignored;
        std::filesystem::copy_file(postBodyFilePath_, copy.postBodyFilePath_, ignored);
    }
    copy.requestHeaders_ = requestHeaders_;
    copy.requestCookies_ = requestCookies_;
    copy.useCookiePersistence_ = useCookiePersistence_;
    copy.useKeychainPersistence_ = useKeychainPersistence_;
    copy.useSessionPersistence_ = useSessionPersistence_;
    copy.allowCompressedResponse_ = allowCompressedResponse_;
    copy.downloadDestinationPath_ = downloadDestinationPath_;
    copy.temporaryFileDownloadPath_ = temporaryFileDownloadPath_;
    copy.username_ = username_;
    copy.password_ = password_;
    copy.proxyUsername_ = proxyUsername_;
    copy.proxyPassword_ = proxyPassword_;
    copy.proxyHost_ = proxyHost_;
    copy.proxyPort_ = proxyPort_;
    copy.setUploadProgressDelegate(uploadProgressDelegate());
    copy.setDownloadProgressDelegate(downloadProgressDelegate());
    copy.shouldPresentAuthenticationDialog_ = shouldPresentAuthenticationDialog_;
    copy.shouldPresentProxyAuthenticationDialog_ = shouldPresentProxyAuthenticationDialog_;
    copy.postLength_ = postLength_;
    // A compressed body is the request's own: the copy compresses its body again.
    copy.shouldCompressRequestBody_ = shouldCompressRequestBody_;
    copy.haveBuiltPostBody_ = haveBuiltPostBody_ && !shouldCompressRequestBody_;
    copy.didStartSelector_ = didStartSelector_;
    copy.didFinishSelector_ = didFinishSelector_;
    copy.didFailSelector_ = didFailSelector_;
    copy.timeOutSeconds_ = timeOutSeconds_;
    copy.shouldResetDownloadProgress_ = shouldResetDownloadProgress_;
    copy.shouldResetUploadProgress_ = shouldResetUploadProgress_;
    copy.showAccurateProgress_ = showAccurateProgress_;
    copy.defaultResponseEncoding_ = defaultResponseEncoding_;
    copy.allowResumeForFileDownloads_ = allowResumeForFileDownloads_;
    copy.useHTTPVersionOne_ = useHTTPVersionOne_;
    copy.shouldRedirect_ = shouldRedirect_;
    copy.validatesSecureCertificate_ = validatesSecureCertificate_;
    copy.PACurl_ = PACurl_;
    copy.shouldPresentCredentialsBeforeChallenge_ = shouldPresentCredentialsBeforeChallenge_;
    copy.numberOfTimesToRetryOnTimeout_ = numberOfTimesToRetryOnTimeout_;
    copy.shouldUseRFC2616RedirectBehaviour_ = shouldUseRFC2616RedirectBehaviour_;
    copy.shouldAttemptPersistentConnection_ = shouldAttemptPersistentConnection_;
    copy.persistentConnectionTimeoutSeconds_ = persistentConnectionTimeoutSeconds_;
}

}  // namespace quillet
