/*
 * Tests proxiesForURL, which builds the list of proxies to try for a URL from proxy environment
 * variables. The fixture clears every variable it names before and after each test, so the shell
 * or an earlier test cannot affect the results. describe renders a list as type:host:port entries.
 * The tests check that no_proxy exempts hosts, which of a lower- and upper-case name wins, and
 * that a 0::0 entry ends every list shown.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/net/ProxySettings.h"

namespace platform::net {
namespace {

/// Sets the proxy variables of the environment for one test and clears them afterwards.
class ProxyEnvironment : public testing::Test {
protected:
    ProxyEnvironment() { clear(); }
    ~ProxyEnvironment() override { clear(); }
    static void clear() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"})
            unsetenv(name);
    }
    static std::string describe(const std::vector<Proxy>& proxies) {
        std::string text;
        for (const Proxy& proxy : proxies)
            text += std::to_string(proxy.type) + ":" + proxy.host + ":" + std::to_string(proxy.port) + " ";
        return text;
    }
    static std::string proxiesFor(const std::string& url) {
        // The parsed URL is dereferenced unchecked, so callers pass only URLs that parse.
        return describe(proxiesForURL(*URL::parse(url)));
    }
};

TEST_F(ProxyEnvironment, ProxiesComeFromTheEnvironmentAndGoingDirectIsAlwaysLast) {
    // With no variables set, the list holds only the 0::0 entry.
    EXPECT_EQ("0::0 ", proxiesFor("http://example.com/"));

    setenv("http_proxy", "http://cache.local:3128", 1);
    // A value without a scheme still yields a host and port.
    setenv("HTTPS_PROXY", "secure.local:8443", 1);
    // .internal.test exempts subdomains such as a.internal.test, but not notinternal.test, which
    // only ends in the same letters.
    setenv("no_proxy", "localhost, .internal.test", 1);
    EXPECT_EQ("1:cache.local:3128 0::0 ", proxiesFor("http://example.com/"));
    EXPECT_EQ("1:secure.local:8443 0::0 ", proxiesFor("https://example.com/"));
    // localhost matches even though the URL carries a port.
    EXPECT_EQ("0::0 ", proxiesFor("http://localhost:8080/"));
    EXPECT_EQ("0::0 ", proxiesFor("http://a.internal.test/"));
    EXPECT_EQ("1:cache.local:3128 0::0 ", proxiesFor("http://notinternal.test/"));

    unsetenv("http_proxy");
    setenv("ALL_PROXY", "socks5://tunnel.local:1080", 1);
    // With http_proxy gone, ALL_PROXY applies to an http URL, and its socks5 scheme gives a
    // different type number.
    EXPECT_EQ("3:tunnel.local:1080 0::0 ", proxiesFor("http://example.com/"));
    // An asterisk exempts every host even while proxy variables are set.
    setenv("no_proxy", "*", 1);
    EXPECT_EQ("0::0 ", proxiesFor("https://example.com/"));
}

TEST_F(ProxyEnvironment, ALowerCaseNameWinsUnlessItIsEmpty) {
    setenv("HTTP_PROXY", "upper.local:1", 1);
    setenv("http_proxy", "lower.local:2", 1);
    EXPECT_EQ("1:lower.local:2 0::0 ", proxiesFor("http://example.com/"));
    // An empty lower-case value counts as unset, so the upper-case value applies.
    setenv("http_proxy", "", 1);
    EXPECT_EQ("1:upper.local:1 0::0 ", proxiesFor("http://example.com/"));
    // A name that only starts like one of them is another variable.
    setenv("http_proxy_x", "other.local:3", 1);
    setenv("NO_PROXY_LIST", "example.com", 1);
    EXPECT_EQ("1:upper.local:1 0::0 ", proxiesFor("http://example.com/"));
    // The fixture does not clear these two names, so the test removes them itself.
    unsetenv("http_proxy_x");
    unsetenv("NO_PROXY_LIST");
}

}  // namespace
}  // namespace platform::net
