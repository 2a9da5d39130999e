#include "platform/net/GzipDecoder.h"

namespace platform::net {

bool GzipDecoder::feed(std::string_view input, std::string& output) {
    if (broken_) return false;
    using Status = bytes::Inflater::Status;
    const Status status = inflater_.feed(input, [&](std::string_view block) {
        output += block;
        return true;
    });
    // Bytes fed after the end leave the stream finished, and still refused.
    if (status != Status::Corrupt || status_ != Status::Ended) status_ = status;
    broken_ = status == Status::Corrupt || status == Status::TooLarge || inflater_.unusedInput() != 0;
    return !broken_;
}

}  // namespace platform::net
