#pragma once

#include <cstdint>

namespace quillet {

class HXHTTPRequest;

/// Hears how far requests have come, on the main thread. Every call is optional.
class HXProgressDelegate {
public:
    virtual ~HXProgressDelegate() = default;
    /// The share done, 0 to 1.
    virtual void setProgress(float) {}
    /// Bytes moved since the last report; negative to take bytes back.
    virtual void requestDidReceiveBytes(HXHTTPRequest*, std::int64_t) {}
    virtual void requestDidSendBytes(HXHTTPRequest*, std::int64_t) {}
    /// The size to move grew (or, negative, shrank).
    virtual void requestIncrementDownloadSizeBy(HXHTTPRequest*, std::int64_t) {}
    virtual void requestIncrementUploadSizeBy(HXHTTPRequest*, std::int64_t) {}
};

/// A progress call a request makes.
using HXProgressSelector = void (HXProgressDelegate::*)(HXHTTPRequest*, std::int64_t);

/// Tells the delegate `done` of `total`; with nothing to move, all of it is done.
inline void setProgressOf(HXProgressDelegate* delegate, std::uint64_t done, std::uint64_t total) {
    if (delegate)
        delegate->setProgress(total == 0 ? 1.0f : static_cast<float>(static_cast<double>(done) / total));
}

}  // namespace quillet
