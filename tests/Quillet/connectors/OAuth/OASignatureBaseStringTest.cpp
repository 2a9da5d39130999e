/*
 * Checks the OAuth 1.0 signing pieces against RFC 5849's examples: percent-encoding of one
 * component, the signature base string built from method, URL and parameters, the signing key made
 * of two secrets, and HMAC-SHA1 signatures in Base64. The base string merges the URL's query with
 * the given parameters, sorts them, and encodes the joined list once more. That second encoding is
 * why a space shows up as %2520 in the expected strings.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/OAHMAC_SHA1SignatureProvider.h"
#include "Quillet/connectors/OAuth/OASignatureBaseString.h"
#include "Quillet/core/store/URLString.h"

namespace quillet {
namespace {

// Every URL in these tests is expected to parse, and its value is taken at once.
platform::net::URL url(const std::string& text) { return platform::net::URL::parse(text).value(); }

// Only letters, digits and -._~ pass through; "é" is two UTF-8 bytes, and each is escaped on its
// own.
TEST(OAuthEncodingTest, KeepsOnlyUnreservedCharactersAndDecodesBack) {
    const struct {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {":/=,!$&'()*+;[]@#?", "%3A%2F%3D%2C%21%24%26%27%28%29%2A%2B%3B%5B%5D%40%23%3F"},
        {"a b", "a%20b"},
        {"%", "%25"},
        {"é", "%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.encoded, percentEscapedComponent(c.text));
        EXPECT_EQ(c.text, percentDecodedComponent(c.encoded));
    }
}

// Query values are decoded and then encoded again, so b5=%3D%253D first becomes "=%3D", then
// %3D%253D, and inside the base string %253D%25253D. Equal names sort by value, so a3=2 q comes
// before a3=a.
TEST(OASignatureBaseStringTest, IsTheRFCsExampleCharacterForCharacter) {
    // RFC 5849, section 3.4.1.1: parameters from the query, the header and the form body ("c2&a3=2+q").
    const std::vector<OAParameter> parameters = {
        {"oauth_consumer_key", "9djdj82h48djs9d2"},
        {"oauth_token", "kkg2d1bg8f75shh5"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_nonce", "7d8f3e4a"},
        {"c2", ""},
        {"a3", "2 q"},
    };
    EXPECT_EQ(
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%"
        "26c%2540%3D%26c2%"
        "3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
        "SHA1%26oauth_"
        "timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5",
        OASignatureBaseString("POST", url("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b"),
                              parameters));
}

// Scheme and host are lowercased, the default ports 80 and 443 are dropped while 8080 stays, and
// an empty path becomes "/". In the query, '+' is read as a space, and a bare "flag" gets an empty
// value.
TEST(OASignatureBaseStringTest, NamesTheBaseURLAsTheServerSeesIt) {
    const struct {
        const char* url;
        const char* base;
    } cases[] = {
        {"HTTP://Example.COM:80/r", "GET&http%3A%2F%2Fexample.com%2Fr&"},
        {"https://example.com:443", "GET&https%3A%2F%2Fexample.com%2F&"},
        {"http://example.com:8080/a/b", "GET&http%3A%2F%2Fexample.com%3A8080%2Fa%2Fb&"},
        {"https://example.com/p?x=a+b&flag", "GET&https%3A%2F%2Fexample.com%2Fp&flag%3D%26x%3Da%2520b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(c.base, OASignatureBaseString("GET", url(c.url), {}));
    }
}

TEST(OASignatureBaseStringTest, SignsTheRFCsThreeExampleRequests) {
    // RFC 5849, section 1.2: temporary credentials, token credentials and a protected resource.
    const struct {
        const char* method;
        const char* url;
        std::vector<OAParameter> parameters;
        const char* tokenSecret;
        const char* signature;
    } cases[] = {
        {"POST",
         "https://photos.example.net/initiate",
         {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131200"},
          {"oauth_nonce", "wIjqoS"},
          {"oauth_callback", "http://printer.example.com/ready"}},
         "",
         "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
        {"POST",
         "https://photos.example.net/token",
         {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
          {"oauth_token", "hh8y41x9cueuliin"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131201"},
          {"oauth_nonce", "walatlh"},
          {"oauth_verifier", "hfdp7dh39dks9884"}},
         "hdhd0244k9j7ao03",
         "gKgrFCywp7rO0OXSjdot/IHF7IU="},
        {"GET",
         "http://photos.example.net/photos?file=vacation.jpg&size=original",
         {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
          {"oauth_token", "nnpp935s01sl7vtp"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131202"},
          {"oauth_nonce", "chapoH"}},
         "pfkkdhi9sl3r4s00",
         "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
    };
    // One provider instance signs all three requests.
    const OAHMAC_SHA1SignatureProvider provider;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        const std::string base = OASignatureBaseString(c.method, url(c.url), c.parameters);
        // The consumer secret is the same in every case; the first case has no token secret, so
        // its key ends in a bare "&".
        EXPECT_EQ(c.signature, provider.signClearText(base, OASigningKey("kd24iq12o263ja94", c.tokenSecret)));
    }
}

TEST(OASignatureBaseStringTest, TheKeyEncodesEachSecret) {
    EXPECT_EQ("kd24iq12o263ja94&", OASigningKey("kd24iq12o263ja94", ""));
    // Each secret is encoded on its own ('+' becomes %2B, '/' %2F, '=' %3D, '&' %26), while the
    // '&' joining them stays literal.
    EXPECT_EQ("a%2Bb&c%2Fd%3D%26", OASigningKey("a+b", "c/d=&"));
}

// The expected value is computed separately with OpenSSL's HMAC and EVP_EncodeBlock over the same
// key and text.
TEST(OAHMAC_SHA1SignatureProviderTest, SignsInBase64AsOpenSSLDoes) {
    const OAHMAC_SHA1SignatureProvider provider;
    EXPECT_EQ("HMAC-SHA1", provider.name());
    const std::string key = std::string(42, 'S') + "&" + std::string(40, 'T');
    const std::string text = "POST&https%3A%2F%2Fapi.example.com%2F1%2Fstatuses%2Fupdate.json&status%3Dhi";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size);
    // A 20-byte SHA-1 digest encodes to 28 characters plus a NUL, which fits in 32;
    // zero-initialising also keeps the buffer terminated.
    unsigned char expected[32] = {};
    EVP_EncodeBlock(expected, digest, static_cast<int>(size));

    const std::string signature = provider.signClearText(text, key);
    EXPECT_EQ(28u, signature.size());
    EXPECT_EQ(reinterpret_cast<char*>(expected), signature);
    // Signing the same text twice gives the same result, so the provider adds no nonce or state of
    // its own.
    EXPECT_EQ(signature, provider.signClearText(text, key));
}

}  // namespace
}  // namespace quillet
