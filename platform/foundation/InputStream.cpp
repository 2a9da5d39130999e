#include "platform/foundation/InputStream.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

class DataInputStream : public InputStream {
public:
    explicit DataInputStream(std::string data) : data_(std::move(data)) {}

    long read(char* buffer, std::size_t maxLength) override {
        const std::size_t count = std::min(maxLength, data_.size() - offset_);
        std::memcpy(buffer, data_.data() + offset_, count);
        offset_ += count;
        return static_cast<long>(count);
    }

private:
    std::string data_;
    std::size_t offset_ = 0;
};

}  // namespace

std::shared_ptr<InputStream> InputStream::inputStreamWithData(std::string data) {
    return std::make_shared<DataInputStream>(std::move(data));
}

}  // namespace platform
