#pragma once

#include <string>
#include <vector>

namespace scorejson::test {

/// A line comment, what it says and what follows it: the same for the byte and the string scanner.
struct LineCommentCase {
    std::string text;
    std::string comment;
    std::string rest;
};

inline const std::vector<LineCommentCase>& lineCommentCases() {
    static const std::vector<LineCommentCase> cases = {
        {"// note\r\n\nnext", " note", "next"},
        {"//", "", ""},
        {"//caf\xC3\x85 x\xE2\x80\xA8y", "caf\xC3\x85 x", "y"},
        {"//a\xC2\x85\x0C"
         "b",
         "a", "b"},
        {"//a\vb\nc", "a\vb", "c"},  // a vertical tab is no line break here
    };
    return cases;
}

}  // namespace scorejson::test
