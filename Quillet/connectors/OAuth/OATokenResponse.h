#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Quillet/connectors/OAuth/OASignatureBaseString.h"

namespace quillet {

/// The fields of a token exchange's answer ("name=value&name=value"), names and values
/// percent-decoded, in the order given. A piece without "=" is skipped.
std::vector<OAParameter> parseTokenResponse(std::string_view text);

/// What a token exchange's answer gives the client: the token and its secret, and the user's id and
/// screen name where it names them. Of a field given twice the last counts.
struct OATokenAnswer {
    std::string token;
    std::string secret;
    std::optional<std::string> userID;
    std::optional<std::string> screenName;
    /// Fields the client has no use for, left aside, and the first of them.
    std::size_t unknownFields = 0;
    OAParameter firstUnknownField;
};

/// The most a token answer may take, the most fields it may hold, and the longest value of a field
/// the client keeps: a real answer is a few fields of a few dozen characters.
constexpr std::size_t kMaximumTokenAnswerSize = 4096;
constexpr std::size_t kMaximumTokenAnswerFields = 32;
constexpr std::size_t kMaximumTokenFieldSize = 512;

/// Text of an answer as a log line may show it: at most `limit` bytes, each byte that is not
/// printable ASCII (and the backslash) written as "\xNN", "..." after a cut.
std::string tokenAnswerTextForLog(std::string_view text, std::size_t limit = 64);

/// Reads a token exchange's answer; nullopt, with the reason in `reason` (no byte of the answer in
/// it), when it is too large, holds too many fields, lacks the token or its secret, or a field the
/// client keeps is not printable text (UTF-8 without control characters) of a bounded length.
[[nodiscard]] std::optional<OATokenAnswer> readTokenAnswer(std::string_view text,
                                                           std::string* reason = nullptr);

}  // namespace quillet
