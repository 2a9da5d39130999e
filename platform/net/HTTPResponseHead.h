#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

/// The head of an HTTP response, read line by line as it arrives: the status line, then fields
/// until a blank line. An interim answer (1xx) is forgotten when the next status line starts, and so
/// is a whole head marked as awaiting the next one. Other lines after the whole head (a chunked
/// body's trailer fields) are taken and ignored.
class HTTPResponseHead {
public:
    using Field = std::pair<std::string, std::string>;

    /// Takes one line (with or without its CR LF). False when the line cannot belong to a head (a
    /// first line that is no status line, a field without a colon); the head is then broken.
    [[nodiscard]] bool addLine(std::string_view line);
    /// Reads a whole head; false as for addLine, or when it does not end with a blank line.
    [[nodiscard]] bool parse(std::string_view text);

    bool isComplete() const { return complete_; }
    /// Marks a whole head as one the client may answer on the connection (a step of an
    /// authentication handshake): a status line after it starts the head that replaces it.
    void awaitNextHead() { awaitsNext_ = complete_; }
    bool awaitsNextHead() const { return awaitsNext_; }
    bool isBroken() const { return broken_; }
    int statusCode() const { return status_; }
    /// The status line as sent, without its line end.
    const std::string& statusLine() const { return statusLine_; }
    /// "HTTP/1.0" or "HTTP/1.1".
    const std::string& version() const { return version_; }
    /// Every field in order, duplicates (Set-Cookie) kept; names as sent, values trimmed.
    const std::vector<Field>& fields() const { return fields_; }
    /// The first field of the name (without case), or "" when absent.
    std::string value(std::string_view name) const;
    bool has(std::string_view name) const;

private:
    bool fail();

    int status_ = 0;
    std::string statusLine_;
    std::string version_;
    std::vector<Field> fields_;
    bool started_ = false;
    bool complete_ = false;
    bool awaitsNext_ = false;
    bool broken_ = false;
};

}  // namespace platform::net
