/*
 * Builds the text an OAuth signature covers and the key it is signed with. The URL's query is
 * form-decoded and added to the caller's parameters. Every name and value is then percent-escaped,
 * and the pairs are sorted and joined with "=" and "&". The joined text is escaped once more and
 * placed after the method and the escaped base URL.
 */
#include "Quillet/connectors/OAuth/OASignatureBaseString.h"

#include <algorithm>

#include "Quillet/core/store/URLString.h"

namespace quillet {
namespace {

/// A query name or value decoded as a form field: "+" is a blank.
std::string formDecoded(std::string_view text) {
    std::string plain(text);
    // Pluses turn into blanks before percent-decoding, so an encoded "%2B" still comes out as a
    // plus.
    std::replace(plain.begin(), plain.end(), '+', ' ');
    return percentDecodedComponent(plain);
}

/// Adds the URL's query parameters; a piece without "=" is a name with an empty value.
void addQueryParameters(const platform::net::URL& url, std::vector<OAParameter>& parameters) {
    const std::string target = url.requestTarget();
    const std::size_t mark = target.find('?');
    if (mark == std::string::npos) return;
    const std::string_view query = std::string_view(target).substr(mark + 1);
    std::size_t start = 0;
    // `find` returns npos after the last "&", which `min` clamps to the query's end. `start`
    // passes the end only after the last piece. An empty piece, as after a trailing "&", is
    // skipped.
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            parameters.emplace_back(
                formDecoded(piece.substr(0, equals)),
                equals == std::string_view::npos ? "" : formDecoded(piece.substr(equals + 1)));
        }
        // Steps over the "&".
        start = end + 1;
    }
}

std::string baseURL(const platform::net::URL& url) {
    const bool usualPort =
        (url.scheme() == "http" && url.port() == 80) || (url.scheme() == "https" && url.port() == 443);
    const std::string path = url.path();
    std::string base = url.scheme() + "://" + url.host();
    if (!usualPort) {
        base += ':';
        base += std::to_string(url.port());
    }
    base += path.empty() ? "/" : path;
    return base;
}

}  // namespace

std::string OASignatureBaseString(std::string_view method, const platform::net::URL& url,
                                  std::vector<OAParameter> parameters) {
    addQueryParameters(url, parameters);
    for (auto& [name, value] : parameters) {
        name = percentEscapedComponent(name);
        value = percentEscapedComponent(value);
    }
    // Pairs sort by escaped name, then by escaped value, so a name given twice is ordered by its
    // values.
    std::sort(parameters.begin(), parameters.end());
    std::string joined;
    // `joined` is empty only before the first pair, since every pair adds at least "=".
    for (const auto& [name, value] : parameters) joined += (joined.empty() ? "" : "&") + name + "=" + value;
    return std::string(method) + "&" + percentEscapedComponent(baseURL(url)) + "&" +
           percentEscapedComponent(joined);
}

// An empty token secret still leaves the "&", as in "cs&".
std::string OASigningKey(std::string_view consumerSecret, std::string_view tokenSecret) {
    return percentEscapedComponent(consumerSecret) + "&" + percentEscapedComponent(tokenSecret);
}

}  // namespace quillet
