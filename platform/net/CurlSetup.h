#pragma once

#include <curl/curl.h>

namespace platform::net {

/// Initialises libcurl once for the whole program, before the first easy handle of any transfer.
void initialiseCurlOnce();

/// curl's TLS context hook (CURLOPT_SSL_CTX_FUNCTION): adds the configured certificate authorities
/// to the context of every transfer, whichever front end made it.
CURLcode addConfiguredAuthorities(CURL* handle, void* sslContext, void* unused);

}  // namespace platform::net
