#pragma once

#include <string>
#include <string_view>

namespace quillet {

/// The text escaped as a whole URL is (UTF-8; "%", blanks, quotes, "#", brackets and the other
/// bytes a URL cannot hold), and "?", "=", "&" and "+" as well, so that it fits in a query value
/// while keeping ":", "/" and the URL's other delimiters readable.
std::string encodedURLString(std::string_view text);

/// The text without one leading and one trailing double quote, each dropped only when present.
std::string removeQuotes(std::string_view text);

}  // namespace quillet
