/*
 * Parses and checks the form-encoded answer of an OAuth token exchange. `parseTokenResponse`
 * splits the answer into decoded pairs. `readTokenAnswer` first bounds the answer's size and field
 * count, then maps the known names onto an OATokenAnswer and counts the rest. Only the values it
 * keeps are checked as text. `tokenAnswerTextForLog` escapes answer text so it can be put in a log
 * line.
 */
#include "Quillet/connectors/OAuth/OATokenResponse.h"

#include <algorithm>
#include <utility>

#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

namespace {

/// Text a client can keep, show and send again: UTF-8 of a bounded length without control characters.
bool isKeepableTokenText(const std::string& text) {
    // The size test comes first, so over-long text is rejected before any UTF-8 or byte scan.
    return text.size() <= kMaximumTokenFieldSize && platform::isValidUtf8(text) &&
           std::none_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               // This rejects bytes 0–31 and DEL. Bytes from 0x80 up pass here and are judged by
               // the UTF-8 check instead.
               return byte < 0x20 || byte == 0x7f;
           });
}

}  // namespace

std::vector<OAParameter> parseTokenResponse(std::string_view text) {
    std::vector<OAParameter> fields;
    std::size_t start = 0;
    // The split works as for URL queries, but a piece without "=", an empty one included, is
    // dropped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos)
            fields.emplace_back(percentDecodedComponent(piece.substr(0, equals)),
                                percentDecodedComponent(piece.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

std::string tokenAnswerTextForLog(std::string_view text, std::size_t limit) {
    std::string shown;
    for (const char c : text.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a literal "\x41" in the answer cannot pass for an
        // escape. For example, "a\nb" shows as "a\x0ab".
        if (byte < 0x20 || byte >= 0x7f || c == '\\')
            shown += platform::format("\\x%02x", byte);
        else
            shown += c;
    }
    // "..." is added only when the text was longer than `limit`.
    return text.size() > limit ? shown + "..." : shown;
}

std::optional<OATokenAnswer> readTokenAnswer(std::string_view text, std::string* reason) {
    using platform::fail;
    // The size is checked before parsing, so at most 4096 bytes are ever split.
    if (text.size() > kMaximumTokenAnswerSize) {
        fail(reason, platform::format("answer of %zu bytes, more than a token answer takes", text.size()));
        return std::nullopt;
    }
    const std::vector<OAParameter> fields = parseTokenResponse(text);
    if (fields.size() > kMaximumTokenAnswerFields) {
        fail(reason, platform::format("answer of %zu fields, more than a token answer holds", fields.size()));
        return std::nullopt;
    }
    OATokenAnswer answer;
    for (const auto& [name, value] : fields) {
        // `emplace()` sets the optional to an empty string before the value is written, so a field
        // given twice keeps its last value.
        std::string* kept = name == "oauth_token"          ? &answer.token
                            : name == "oauth_token_secret" ? &answer.secret
                            : name == "user_id"            ? &answer.userID.emplace()
                            : name == "screen_name"        ? &answer.screenName.emplace()
                                                           : nullptr;
        if (!kept) {
            // oauth_callback_confirmed is expected but not kept, so it is not counted. The
            // post-increment records only the first unknown field.
            if (name != "oauth_callback_confirmed" && answer.unknownFields++ == 0)
                answer.firstUnknownField = {name, value};
            continue;
        }
        // Only the kept fields are validated; unknown values are never checked, only counted.
        if (!isKeepableTokenText(value)) {
            fail(reason, platform::format("the field %s is not printable text of at most %zu bytes",
                                          name.c_str(), kMaximumTokenFieldSize));
            return std::nullopt;
        }
        *kept = value;
    }
    // Both a missing field and one given empty fail here.
    if (answer.token.empty() || answer.secret.empty()) {
        fail(reason, "answer without a token and its secret");
        return std::nullopt;
    }
    return answer;
}

}  // namespace quillet
