/*
 * Keeps one process-wide extra CA file path behind a mutex and loads that file's authorities into
 * an OpenSSL context's certificate store on request.
 */
#include "platform/net/TLSConfiguration.h"

#include <openssl/ssl.h>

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

bool TLSConfiguration::addAuthoritiesTo(void* sslContext) {
    // The path is copied under the lock, so a concurrent change cannot alter it during the load;
    // an empty path succeeds with nothing added.
    const std::string file = additionalCAFile();
    if (file.empty()) return true;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    return X509_STORE_load_file(store, file.c_str()) == 1;
}

}  // namespace platform::net
