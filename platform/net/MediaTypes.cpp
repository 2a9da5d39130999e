#include "platform/net/MediaTypes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace platform::net {

namespace {

std::string lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

MediaTypes MediaTypes::parse(std::string_view text) {
    MediaTypes table;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string type;
        if (!(words >> type) || type.find('/') == std::string::npos) continue;
        std::string extension;
        while (words >> extension) table.typesByExtension_.try_emplace(lowercase(extension), type);
    }
    return table;
}

const MediaTypes& MediaTypes::system() {
    static const MediaTypes* const table = [] {
        std::ifstream file("/etc/mime.types");
        std::stringstream text;
        text << file.rdbuf();
        return new MediaTypes(parse(text.str()));
    }();
    return *table;
}

std::optional<std::string> MediaTypes::typeForExtension(std::string_view extension) const {
    const auto found = typesByExtension_.find(lowercase(extension));
    if (found == typesByExtension_.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform::net
