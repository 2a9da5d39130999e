/*
 * Reads the score server's plain-text answers: the post reply's OK marker and fields, and the
 * digits of a rank answer. split backs both.
 */
#include "libs/nimbrellive/CLScoreServerReplies.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace nimbrellive {

namespace {

// Every separator ends a piece, so "a,,b" gives "a", "", "b", and empty text gives one empty
// piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1)
        pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

}  // namespace

CLPostReply CLPostReply::read(std::string_view reply) {
    CLPostReply read;
    // A bare "OK" is accepted yet carries no fields.
    read.accepted = reply.starts_with("OK");
    if (!reply.starts_with("OK:")) return read;
    // Only the text up to the next ":" is read: "OK:ranking=3,score_updated=1:x" yields
    // "ranking=3,score_updated=1".
    const std::string_view fields = split(reply.substr(3), ':').front();
    for (const std::string_view piece : split(fields, ',')) {
        const std::vector<std::string_view> parts = split(piece, '=');
        // A piece without "=" is skipped.
        if (parts.size() < 2) continue;
        const platform::Value value(parts[1]);
        // A rank below the first is no rank: it would wrap to a huge one.
        if (parts[0] == "ranking") read.ranking = static_cast<std::uint32_t>(std::max(0, value.intValue()));
        if (parts[0] == "score_updated") read.scoreDidUpdate = value.boolValue();
    }
    return read;
}

int rankInReply(std::string_view reply) {
    // The span runs from the first digit to the last, so "rank 12." gives "12".
    const std::size_t first = reply.find_first_of("0123456789");
    if (first == std::string_view::npos) return 0;
    const std::size_t last = reply.find_last_of("0123456789");
    return platform::Value(reply.substr(first, last - first + 1)).intValue();
}

}  // namespace nimbrellive
