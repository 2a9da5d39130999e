/*
 * loadFailureText turns an Error into the fixed heading "The page could not be shown." followed by
 * a blank line and a reason. Errors of one kind share a reason, whether they come from the
 * resolver, the I/O layer, the URL connection or the web view's HTTP domain. HTTP statuses pick
 * their sentence by code and keep the error's own text in parentheses. An error of any other
 * domain keeps its own message as the reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/URLConnection.h"
#include "platform/ui/WebView.h"

namespace platform::ui {
namespace {

// A failure a player may meet is said in a plain sentence, whichever part of the program met it;
// the rest keep their own words.
TEST(LoadFailureTextTest, AFailureAPlayerMayMeetIsSaidInAPlainSentence) {
    struct Case {
        Error error;
        const char* reason;
    };
    // The same reason is expected from several domains and codes; 503 and 404 in the HTTP domain
    // choose different sentences, and the last case expects the message unchanged.
    const std::vector<Case> cases{
        {Error("g-resolver-error-quark", 0, "Error resolving “graph.example”: Name or service not known"),
         "The server's name could not be found."},
        {Error(net::kURLErrorDomain, net::kURLErrorCannotFindHost, "Could not resolve host"),
         "The server's name could not be found."},
        {Error("g-io-error-quark", 19, "Operation was cancelled"), "The server took too long to answer."},
        {Error("g-io-error-quark", 24, "Socket I/O timed out"), "The server took too long to answer."},
        {Error(net::kURLErrorDomain, net::kURLErrorTimedOut, "Timeout was reached"),
         "The server took too long to answer."},
        {Error("g-io-error-quark", 39, "Connection refused"), "The server could not be reached."},
        {Error("g-io-error-quark", 42, "Network is unreachable"), "The server could not be reached."},
        {Error(net::kURLErrorDomain, net::kURLErrorCannotConnectToHost, "Couldn't connect to server"),
         "The server could not be reached."},
        {Error(kWebViewHTTPErrorDomain, 503, "503 Service Unavailable"),
         "The server failed to answer (503 Service Unavailable)."},
        {Error(kWebViewHTTPErrorDomain, 404, "404 Not Found"),
         "The server has no such page (404 Not Found)."},
        {Error("WebKitNetworkError", 399, "Load request failed"), "Load request failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFailureText(c.error), std::string("The page could not be shown.\n\n") + c.reason)
            << c.error.domain() << " " << c.error.code();
}

}  // namespace
}  // namespace platform::ui
