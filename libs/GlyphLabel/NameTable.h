#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace glyphlabel {

/// The string of entry `nameID` in a font's 'name' table (format 0 or 1), as UTF-8: the first
/// record of that id in Unicode (platform 0), Mac Roman (platform 1, encoding 0) or Windows Unicode
/// (platform 3, encoding 1). Nothing when there is none, or when the table or the record's string
/// does not fit in the bytes.
std::optional<std::string> readNameTableEntry(std::span<const std::uint8_t> table, std::uint16_t nameID);

}  // namespace glyphlabel
