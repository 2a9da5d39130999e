#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// A request as the loopback server received it.
struct HttpRequest {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int connection = 0;  // which of the server's connections brought it, counted from 1

    /// The first header of the name (without case), or "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    /// The target without its query.
    std::string path() const;
    /// The value of a query parameter, or "" when absent.
    std::string query(const std::string& name) const;
};

/// What the loopback server answers with.
struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double delaySeconds = 0;      // real time waited before the answer
    bool closeAfterHead = false;  // send the head, claiming the body's length, then close
    bool httpVersionOne = false;  // an HTTP/1.0 status line; the connection closes after it unless
                                  // a "Connection: keep-alive" field says otherwise
    bool chunked = false;         // the body in chunks of `chunkSize` bytes, with no length
    std::size_t chunkSize = 4096;
    std::vector<std::pair<std::string, std::string>> trailers;  // fields after the last chunk
    bool gzip = false;  // the body gzip-compressed, with "Content-Encoding: gzip"
    enum Drop { Never, Always, OnReusedConnection };
    Drop drop = Never;  // close the connection without answering

    static HttpReply withStatus(int status, std::string body = "");
    static HttpReply redirect(int status, const std::string& location);
    HttpReply& header(std::string name, std::string value);
    /// The body in chunks of `size` bytes.
    HttpReply& inChunks(std::size_t size = 4096);
};

}  // namespace testsupport
