/*
 * Builds a map from lower-cased extension to type out of mime.types text, and loads the system
 * table once, lazily.
 */
#include "platform/net/MediaTypes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/bytes/Text.h"

namespace platform::net {

namespace {}  // namespace

MediaTypes MediaTypes::parse(std::string_view text) {
    MediaTypes table;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // A line without '#' stays whole, since find returns npos.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string type;
        // Blank lines, and lines whose first word lacks '/', are skipped.
        if (!(words >> type) || type.find('/') == std::string::npos) continue;
        std::string extension;
        // try_emplace keeps the first type seen for an extension.
        while (words >> extension)
            table.typesByExtension_.try_emplace(bytes::asciiLowercased(extension), type);
    }
    return table;
}

const MediaTypes& MediaTypes::system() {
    // Function-local static initialisation runs once even across threads; the table is never
    // freed, so it outlives static destruction.
    static const MediaTypes* const table = [] {
        std::ifstream file("/etc/mime.types");
        std::stringstream text;
        text << file.rdbuf();
        return new MediaTypes(parse(text.str()));
    }();
    return *table;
}

std::optional<std::string> MediaTypes::typeForExtension(std::string_view extension) const {
    // Lower-cased as in parse, so the lookup ignores case.
    const auto found = typesByExtension_.find(bytes::asciiLowercased(extension));
    if (found == typesByExtension_.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform::net
