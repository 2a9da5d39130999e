#pragma once

#include <optional>
#include <string>

namespace platform::net {

/// An absolute URL of the form scheme://host[:port][/path][?query][#fragment]. Its text is kept
/// exactly as given (it names notifications and cache entries, so it is never normalised).
class URL {
public:
    /// The URL for the text, or nullopt when it has no scheme, no "//" authority or no host.
    [[nodiscard]] static std::optional<URL> parse(const std::string& text);

    const std::string& absoluteString() const { return text_; }
    /// Lower-cased scheme and host.
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    /// The port written in the URL, else the scheme's usual one (80, 443; 0 for others).
    int port() const { return port_; }
    /// The path, without query or fragment ("" when the URL has none).
    std::string path() const;
    /// What a request line names: the path ("/" when there is none) and the query.
    std::string requestTarget() const;
    /// The user name and password written before the host, percent-decoded ("" when absent).
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    /// "scheme://host:port": two URLs of one origin may share credentials and private headers.
    std::string origin() const;

    /// The URL a reference found in a page or a Location header leads to, seen from this one;
    /// nullopt for one that names a scheme but is no URL of this form ("file:///x", "mailto:a").
    [[nodiscard]] std::optional<URL> resolve(const std::string& reference) const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    std::string text_;
    std::string scheme_;
    std::string host_;
    std::string user_;
    std::string password_;
    int port_ = 0;
    std::string::size_type pathStart_ = 0;  // where the path (or query, or end) begins in text_
};

}  // namespace platform::net
