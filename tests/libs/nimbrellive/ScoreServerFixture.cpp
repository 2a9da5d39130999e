/*
 * Turns a URL-encoded form body into ordered name/value pairs, so tests can check what the client
 * sent. formFields splits the body at each "&" and the first "=", and hands each half to
 * formDecoded.
 */
#include "tests/libs/nimbrellive/ScoreServerFixture.h"

#include <cstdlib>

namespace nimbrellive::testing {

namespace {

std::string formDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t from = 0;
    // The "<=" keeps a trailing empty field. "a=1&" yields ("a", "1") and then ("", ""), and an
    // empty body yields one empty pair.
    while (from <= body.size()) {
        std::size_t end = body.find('&', from);
        if (end == std::string::npos) end = body.size();
        const std::string field = body.substr(from, end - from);
        const std::size_t equals = field.find('=');
        fields.emplace_back(formDecoded(field.substr(0, equals)),
                            equals == std::string::npos ? "" : formDecoded(field.substr(equals + 1)));
        from = end + 1;
    }
    return fields;
}

}  // namespace nimbrellive::testing
