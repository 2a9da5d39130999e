#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// How the session fits a status message into Twitter's limit. Lengths are counted in UTF-16
/// units, as Twitter counts them.
namespace twitter_message {

inline constexpr int kLimit = 140;
/// The game's hashtag, added when there is room.
inline constexpr const char* kHashtag = "#Ostrevink";

/// The text's length in UTF-16 units.
int length(std::string_view text);

/// The message cut to `length` units with "..." at its end: its first length - 3 units and the
/// dots, one unit fewer when the cut would split a surrogate pair. Below 4, the empty string. A
/// message too short to cut keeps all of its text.
std::string trim(const std::string& message, int length);

/// The tags as they follow a message: " #" and the tag, for each tag in order.
std::string tagsText(const std::vector<std::string>& tags);

/// The text to post for a message, an optional link (empty: none) and a tags text (empty: none):
/// the message with the link, the hashtag and the tags while they fit, dropping the tags, then
/// the hashtag, then cutting the message before the link. nullopt when there is nothing to post:
/// an empty message, or a link that leaves no room for any of the message.
std::optional<std::string> fit(const std::string& message, const std::string& url, const std::string& tags);

}  // namespace twitter_message

}  // namespace quillet
