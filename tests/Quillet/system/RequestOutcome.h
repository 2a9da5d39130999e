#pragma once

#include <string>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/RunLoop.h"

namespace testsupport {

/// Hears how one request ends: "finished <status>" or "failed <code>: <text>".
class RequestOutcome : public quillet::HXHTTPRequestDelegate {
public:
    void requestFinished(quillet::HXHTTPRequest* request) override {
        outcome = "finished " + std::to_string(request->responseStatusCode());
    }
    void requestFailed(quillet::HXHTTPRequest* request) override {
        outcome = "failed " + std::to_string(request->error()->code()) + ": " + request->error()->text();
    }

    /// Makes this the request's delegate (before anything can fail it).
    void listenTo(quillet::HXHTTPRequest& request) {
        request.setDelegate(this);
        request.setUseCookiePersistence(false);
    }
    /// Starts the request it listens to and runs the main loop until the request has ended.
    std::string runToEnd(quillet::HXHTTPRequest& request) {
        request.startAsynchronous();
        platform::RunLoop::main().runUntil([this] { return !outcome.empty(); }, 60);
        request.setDelegate(nullptr);
        return outcome;
    }

    std::string outcome;
};

}  // namespace testsupport
