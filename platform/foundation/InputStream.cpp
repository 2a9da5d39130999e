/*
 * Two hidden InputStream kinds back the factory functions: one reads from its own string,
 * advancing an offset, and the other pulls bytes from an open file handle that it owns and closes
 * when the last shared owner releases it. Callers only ever see a shared_ptr to the base.
 */
#include "platform/foundation/InputStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

class DataInputStream : public InputStream {
public:
    explicit DataInputStream(std::string data) : data_(std::move(data)) {}

    long read(char* buffer, std::size_t maxLength) override {
        // Past the end, data_.size() - offset_ is 0, so each further read returns 0.
        const std::size_t count = std::min(maxLength, data_.size() - offset_);
        std::memcpy(buffer, data_.data() + offset_, count);
        offset_ += count;
        return static_cast<long>(count);
    }

private:
    std::string data_;
    std::size_t offset_ = 0;
};

class FileInputStream : public InputStream {
public:
    explicit FileInputStream(std::FILE* file) : file_(file) {}
    // Copying is deleted so the handle is closed exactly once.
    ~FileInputStream() override { std::fclose(file_); }
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    long read(char* buffer, std::size_t maxLength) override {
        const std::size_t count = std::fread(buffer, 1, maxLength, file_);
        if (count == 0 && std::ferror(file_)) return -1;
        return static_cast<long>(count);
    }

private:
    std::FILE* file_;
};

}  // namespace

std::shared_ptr<InputStream> InputStream::inputStreamWithFileAtPath(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    return std::make_shared<FileInputStream>(file);
}

std::shared_ptr<InputStream> InputStream::inputStreamWithData(std::string data) {
    return std::make_shared<DataInputStream>(std::move(data));
}

}  // namespace platform
