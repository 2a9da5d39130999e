#include "platform/net/TLSConfiguration.h"

#include <mutex>

namespace platform::net {

namespace {
std::mutex& settingLock() {
    static std::mutex lock;
    return lock;
}
std::string& caFile() {
    static std::string path;
    return path;
}
}  // namespace

std::string TLSConfiguration::additionalCAFile() {
    std::lock_guard lock(settingLock());
    return caFile();
}

void TLSConfiguration::setAdditionalCAFile(const std::string& path) {
    std::lock_guard lock(settingLock());
    caFile() = path;
}

}  // namespace platform::net
