#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/FileLocations.h"
#include "platform/web/WebKitView.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

/// A base of the suites that run the web engine: a virtual X server for GTK, started once per
/// suite, and the documents folder (the engine's cookies) in a temporary folder. A test derived
/// from it calls skipUnlessTheEngineRuns() first.
class WebEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new e2e::VirtualDisplay(1024, 768);
        if (display_->ok()) {
            setenv("DISPLAY", display_->name().c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
        }
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    /// Why the engine cannot run here (a test then skips), or nullopt: in the sanitized builds
    /// and without a display. Sets the documents folder when it can.
    std::optional<std::string> whyTheEngineCannotRun() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitized build checks with UndefinedBehaviorSanitizer too: JavaScriptCore's own
        // inline library code binds to our instrumented copy, whose type check then fails inside
        // the engine and ends the process. CI runs these tests in a plain build as well.
        return "the web engine cannot run under the sanitizers";
#else
        if (!display_->ok()) return "no virtual display: " + display_->why();
        platform::FileLocations::setDocumentsPath(documents_.path().string());
        if (!platform::web::WebKitView::isAvailable()) return "the engine found no display";
        return std::nullopt;
#endif
    }

    static inline e2e::VirtualDisplay* display_ = nullptr;
    TempFolder documents_;
};

inline HttpReply htmlPage(std::string html) {
    HttpReply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = std::move(html);
    return reply;
}

inline HttpReply redirectTo(std::string location) {
    HttpReply reply;
    reply.status = 302;
    reply.headers = {{"Location", std::move(location)}};
    return reply;
}

}  // namespace testsupport
