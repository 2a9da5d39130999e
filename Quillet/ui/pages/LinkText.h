#pragma once

#include <string>
#include <string_view>

namespace quillet::linktext {

// The text tests the dispatcher and the pages make on links. Matching is case-sensitive.

inline bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
/// Every occurrence of `word`, in any letter case, replaced by `replacement`.
std::string replaceAllIgnoringCase(std::string text, std::string_view word, std::string_view replacement);
/// Every occurrence of `part` removed.
std::string removeAll(std::string text, std::string_view part);

}  // namespace quillet::linktext
