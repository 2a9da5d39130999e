#include <gtest/gtest.h>

#include "Quillet/core/store/PublicAPILog.h"
#include "Quillet/core/store/URLString.h"

namespace quillet {
namespace {

using platform::Value;

TEST(URLStringTest, EscapesEachParameterKeyAndValueOnItsOwn) {
    const struct {
        const char* base;
        Value params;
        std::optional<std::string> url;
    } cases[] = {
        {"page?a=1", Value::Dictionary{{"b", "c d"}}, "page?a=1&b=c%20d"},
        {"page", Value::Dictionary{}, "page"},
        {"page?a=1?b=2", Value::Dictionary{}, std::nullopt},
        {"http://h/p", Value::Dictionary{{"q", "x&y=z#w"}}, "http://h/p?q=x%26y%3Dz%23w"},
        {"http://h/p", Value::Dictionary{{"k=&#", "v"}}, "http://h/p?k%3D%26%23=v"},
        {"http://h/p", Value::Dictionary{{"s", "a+b/c?~._-"}}, "http://h/p?s=a%2Bb%2Fc%3F~._-"},
        {"http://h/p", Value::Dictionary{{"name", "é"}}, "http://h/p?name=%C3%A9"},
        {"http://h/p", Value::Dictionary{{"n", 5}, {"s", "t"}, {"z", Value()}}, "http://h/p?s=t"},
        {"http://h/p?x=1", Value("not a dictionary"), "http://h/p?x=1"},
        // The base keeps its delimiters and its escapes; what a URL cannot hold is escaped.
        {"http://h/a b%20c%2?x=1 2&y=%zz", Value::Dictionary{}, "http://h/a%20b%20c%252?x=1%202&y=%25zz"},
        {"http://h/p?", Value::Dictionary{{"a", "1"}}, "http://h/p?&a=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(c.url, urlStringUsingBaseUrl(c.base, c.params));
    }
    EXPECT_EQ("https://host/quillet/path?a=%20",
              urlStringUsingDomain("https://host/quillet/", "path", Value(Value::Dictionary{{"a", " "}})));
}

TEST(PublicAPILogTest, IsOnUntilSwitchedOff) {
    EXPECT_NE(0, AllowPublicAPILog());
    EnablePublicAPILog(false);
    EXPECT_EQ(0, AllowPublicAPILog());
    EnablePublicAPILog(true);
    EXPECT_NE(0, AllowPublicAPILog());
}

}  // namespace
}  // namespace quillet
