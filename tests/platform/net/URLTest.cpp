#include <gtest/gtest.h>

#include "platform/net/URL.h"
#include "platform/net/URLRequest.h"

using platform::net::URL;
using platform::net::URLRequest;

TEST(URLTest, PartsComeFromTheTextWhichIsKeptAsGiven) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"https://Example.COM/quillet/Profile.cuid?x=%2F", "https", "example.com", 443,
         "/quillet/Profile.cuid?x=%2F", "", ""},
        {"http://127.0.0.1:8080", "http", "127.0.0.1", 8080, "/", "", ""},
        {"HTTP://user:pw@host:81/a#frag", "http", "host", 81, "/a", "user", "pw"},
        {"http://a%40b:p%3Aw%zz@host?q=1", "http", "host", 80, "/?q=1", "a@b", "p:w%zz"},
        {"http://[::1]:9000/x", "http", "[::1]", 9000, "/x", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = URL::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->requestTarget(), c.target);
        EXPECT_EQ(url->user(), c.user);
        EXPECT_EQ(url->password(), c.password);
    }
}

TEST(URLTest, TextsWithoutSchemeHostOrWithABadPortAreRefused) {
    for (const char* text : {"", "example.com/x", "http:/x", "http://", "http://:80/", "1http://h/",
                             "http://h:99999/", "http://h:8a/"})
        EXPECT_FALSE(URL::parse(text)) << text;
}

TEST(URLTest, ReferencesResolveAgainstTheURL) {
    const URL base = *URL::parse("http://h:8/a/b/c?q=1");
    struct Case {
        const char* reference;
        const char* expected;
    };
    const Case cases[] = {
        {"https://other/x", "https://other/x"}, {"//other/y", "http://other/y"}, {"/root", "http://h:8/root"},
        {"d?e=1", "http://h:8/a/b/d?e=1"},      {"?z", "http://h:8/a/b/c?z"},
    };
    for (const Case& c : cases) {
        const auto resolved = base.resolve(c.reference);
        ASSERT_TRUE(resolved) << c.reference;
        EXPECT_EQ(resolved->absoluteString(), c.expected);
    }
}

// The reference-resolution examples of RFC 3986 (section 5.4), normal and abnormal. A network-path
// reference gains the root path ("http://g/"), which names the same resource as "http://g".
TEST(URLTest, ReferencesResolveAsTheURLStandardsExamplesSay) {
    const URL base = *URL::parse("http://a/b/c/d;p?q");
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // abnormal
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
    };
    for (const auto& [reference, expected] : cases) {
        const auto resolved = base.resolve(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(expected, resolved->absoluteString()) << reference;
    }
    // A scheme with no authority ("g:h", and "http:g" read strictly) names no URL this class holds.
    EXPECT_FALSE(base.resolve("g:h"));
    EXPECT_FALSE(base.resolve("http:g"));
}

TEST(URLTest, AReferenceWithItsOwnSchemeIsAbsoluteEvenWhenItIsNoURLOfOurs) {
    const URL base = *URL::parse("http://h:8/a/b");
    for (const char* reference :
         {"file:///etc/passwd", "mailto:someone@h", "javascript:alert(1)", "x-y.z+w:"})
        EXPECT_FALSE(base.resolve(reference)) << reference;
    EXPECT_EQ(base.resolve("file://localhost/etc/passwd")->absoluteString(), "file://localhost/etc/passwd");
}

TEST(URLTest, RedirectedRequestsChangeMethodAndDropOriginBoundFieldsAsTheRulesSay) {
    URLRequest post(*URL::parse("http://h:1/a"));
    post.setHTTPMethod("POST");
    post.setHTTPBody("{}");
    post.setValue("application/json", "Content-Type");
    post.setOriginBoundValue("secret", "x-private");

    struct Case {
        int status;
        const char* target;
        const char* method;
        bool keepsBody;
        bool keepsPrivate;
    };
    const Case cases[] = {
        {301, "http://h:1/b", "GET", false, true},   {302, "http://h:1/b", "GET", false, true},
        {303, "http://h:2/b", "GET", false, false},  {307, "http://h:1/b", "POST", true, true},
        {308, "https://h:1/b", "POST", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const URLRequest next = post.redirected(*URL::parse(c.target), c.status);
        EXPECT_EQ(next.httpMethod(), c.method);
        EXPECT_EQ(next.httpBody().empty(), !c.keepsBody);
        EXPECT_EQ(next.valueForHTTPHeaderField("X-PRIVATE").empty(), !c.keepsPrivate);
        EXPECT_EQ(next.valueForHTTPHeaderField("content-type"), "application/json");
    }
}
