// Answers of a score server to a post and to a rank query. A post counts as accepted exactly when
// the answer begins with "OK", and only an "OK:" answer gives fields; a rank is never negative and
// is 0 when the answer holds no digit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libs/nimbrellive/CLScoreServerReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const nimbrellive::CLPostReply post = nimbrellive::CLPostReply::read(reply);
    if (post.accepted != reply.starts_with("OK")) std::abort();
    if ((post.ranking || post.scoreDidUpdate) && !reply.starts_with("OK:")) std::abort();

    const int rank = nimbrellive::rankInReply(reply);
    if (rank < 0) std::abort();
    if (rank != 0 && reply.find_first_of("123456789") == std::string_view::npos) std::abort();
    return 0;
}
