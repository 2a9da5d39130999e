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
    {
        // The delegates may be changed from another thread meanwhile.
        std::lock_guard lock(cancelledLock_);
        copy.settings_ = settings_;
    }
    copy.postLength_ = postLength_;
    if (didCreateTemporaryPostDataFile_) {
        // This request deletes its own body file when it ends; the copy gets a file of its own.
        if (postBodyWriteStream_) postBodyWriteStream_->flush();
        copy.settings_.postBodyFilePath = uniqueTemporaryPath();
        copy.didCreateTemporaryPostDataFile_ = true;
        std::error_code ignored;
        std::filesystem::copy_file(settings_.postBodyFilePath, copy.settings_.postBodyFilePath, ignored);
    }
    // A compressed body is the request's own: the copy compresses its body again.
    copy.haveBuiltPostBody_ = haveBuiltPostBody_ && !settings_.shouldCompressRequestBody;
}

}  // namespace quillet
