#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::net {

/// The system's table of media types: lines of a type followed by the file name extensions it is
/// the preferred type of ("#" starts a comment). An extension listed under several types keeps
/// the first.
class MediaTypes {
public:
    static MediaTypes parse(std::string_view text);
    /// The table in /etc/mime.types, read on first use; empty when it cannot be read.
    static const MediaTypes& system();

    /// The type for a file name extension, in any case; nullopt when the table names none.
    std::optional<std::string> typeForExtension(std::string_view extension) const;

private:
    std::unordered_map<std::string, std::string> typesByExtension_;
};

}  // namespace platform::net
