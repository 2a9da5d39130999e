#pragma once

#include <memory>
#include <string>

#include "platform/foundation/InputStream.h"
#include "platform/foundation/Ref.h"

namespace quillet {

class HXHTTPRequest;

/// A request's body as the transport reads it: every read is counted by the bandwidth meter and,
/// while bandwidth is throttled, kept to what the limit leaves (at least one byte).
/// Threads: reads of all body streams take turns.
class HXInputStream : public platform::InputStream {
public:
    static std::shared_ptr<HXInputStream> inputStreamWithData(std::string data, HXHTTPRequest* request);
    /// nullptr when the file cannot be opened.
    static std::shared_ptr<HXInputStream> inputStreamWithFileAtPath(const std::string& path,
                                                                    HXHTTPRequest* request);

    HXInputStream(std::shared_ptr<platform::InputStream> stream, HXHTTPRequest* request);
    ~HXInputStream() override;
    long read(char* buffer, std::size_t maxLength) override;

private:
    std::shared_ptr<platform::InputStream> stream_;
    // Held while the transport may read: a read throttles the request that sends it.
    platform::Ref<HXHTTPRequest> request_;
};

}  // namespace quillet
