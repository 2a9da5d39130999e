/*
 * Measures, cuts and assembles status text in UTF-16 units. length converts the text and counts
 * its units. trim cuts on a unit boundary without splitting a surrogate pair. fit tries the
 * message with ever fewer extras until the result fits in kLimit.
 */
#include "Quillet/connectors/Twitter/TwitterMessage.h"

#include "platform/foundation/Unicode.h"

namespace quillet::twitter_message {

int length(std::string_view text) { return static_cast<int>(platform::utf16FromUtf8(text).size()); }

std::string trim(const std::string& message, int length) {
    // Any length under 4 gives the empty string rather than the dots alone.
    if (length < 4) return "";
    const std::u16string units = platform::utf16FromUtf8(message);
    // With a length of 140, at most 137 units are kept; a 10-unit message keeps all 10 units and
    // still gets the dots.
    std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(length - 3), units.size());
    // Half a pair is no character at all: the cut goes before the pair instead.
    if (kept > 0 && kept < units.size() && platform::isHighSurrogate(units[kept - 1])) --kept;
    return platform::utf8FromUtf16(std::u16string_view(units).substr(0, kept)) + "...";
}

std::string tagsText(const std::vector<std::string>& tags) {
    std::string text;
    for (const std::string& tag : tags) text += " #" + tag;
    return text;
}

std::optional<std::string> fit(const std::string& message, const std::string& url, const std::string& tags) {
    const int m = length(message), u = length(url), t = length(tags), h = length(kHashtag);
    if (m == 0) return std::nullopt;
    // The 3 counts the spaces before the link, the hashtag and the tags, even when the link or the
    // tags are empty.
    if (m + u + t + h + 3 <= kLimit) {
        std::string text = message;
        if (u >= 1) text += " " + url;
        text += std::string(" ") + kHashtag;
        if (t >= 1) text += " " + tags;
        return text;
    }
    if (u == 0) {
        if (t >= 1 && m + h + 1 <= kLimit) return message + " " + kHashtag;
        return m <= kLimit ? message : trim(message, kLimit);
    }
    if (t >= 1 && m + u + h + 2 <= kLimit) return message + " " + url + " " + kHashtag;
    if (m + u + 1 <= kLimit) return message + " " + url;
    if (u >= kLimit) return std::nullopt;
    // A 23-unit link leaves 140 - 1 - 23 = 116 units for the cut message; the 1 is the space
    // before the link.
    return trim(message, kLimit - 1 - u) + " " + url;
}

}  // namespace quillet::twitter_message
