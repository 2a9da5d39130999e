#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nimbrellive {

/// What the score server's answer to a post says: accepted when it begins with "OK"; after "OK:",
/// comma-separated fields up to the next ":" may give "ranking" and "score_updated".
struct CLPostReply {
    bool accepted = false;
    std::optional<std::uint32_t> ranking;
    std::optional<bool> scoreDidUpdate;

    static CLPostReply read(std::string_view reply);
};

/// The number in a rank answer, without what precedes and follows its digits (0 when none).
int rankInReply(std::string_view reply);

}  // namespace nimbrellive
