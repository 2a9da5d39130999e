/*
 * Runs libcurl's global initialisation at most once, however many threads call it, and lets a
 * transfer's TLS context receive the configured authorities, failing the transfer with a
 * bad-CA-file code when they cannot be added.
 */
#include "platform/net/CurlSetup.h"

#include <mutex>

#include "platform/net/TLSConfiguration.h"

namespace platform::net {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLcode addConfiguredAuthorities(CURL*, void* sslContext, void*) {
    return TLSConfiguration::addAuthoritiesTo(sslContext) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

}  // namespace platform::net
