/*
 * Provides case-insensitive word replacement and substring removal on link strings. Each function
 * takes the text by value and returns the edited copy.
 */
#include "Quillet/ui/pages/LinkText.h"

#include <algorithm>
#include <cctype>

#include "platform/bytes/Text.h"

namespace quillet::linktext {

std::string replaceAllIgnoringCase(std::string text, std::string_view word, std::string_view replacement) {
    // An empty word would match at every position, so the text comes back unchanged.
    if (word.empty()) return text;
    for (std::size_t at = 0; at + word.size() <= text.size();) {
        if (platform::bytes::equalsIgnoringAsciiCase(std::string_view(text).substr(at, word.size()), word)) {
            text.replace(at, word.size(), replacement);
            // Scanning resumes after the inserted text, so a replacement containing the word is
            // not matched again. Replacing "ab" with "xab" in "ABab" gives "xabxab".
            at += replacement.size();
        } else {
            ++at;
        }
    }
    return text;
}

std::string removeAll(std::string text, std::string_view part) {
    if (part.empty()) return text;
    // Each search restarts where the last cut was made. Removing "ab" from "xabab" finds 1 and
    // leaves "xab", then finds 1 again and leaves "x".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

}  // namespace quillet::linktext
