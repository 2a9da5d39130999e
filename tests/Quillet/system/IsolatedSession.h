#pragma once

#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/FileLocations.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

/// A test's own documents folder (the keychain and cookie files), shared cookie storage and run's
/// session stores, all left empty for the next test.
class IsolatedSession {
public:
    IsolatedSession() : previousDocuments_(platform::FileLocations::documentsPath()) {
        platform::FileLocations::setDocumentsPath(documents_.path().string());
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
        quillet::HXHTTPRequest::clearSession();
    }
    ~IsolatedSession() {
        quillet::HXHTTPRequest::clearSession();
        platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
        platform::FileLocations::setDocumentsPath(previousDocuments_);
    }
    IsolatedSession(const IsolatedSession&) = delete;
    IsolatedSession& operator=(const IsolatedSession&) = delete;

    TempFolder& documents() { return documents_; }

private:
    TempFolder documents_;
    std::string previousDocuments_;
};

}  // namespace testsupport
