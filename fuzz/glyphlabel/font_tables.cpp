// The font-table readers over any bytes, taken both as a 'cmap' and as a 'name' table: a usable
// subtable that maps text inside the table, or nothing; names that are read from inside the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libs/GlyphLabel/CmapTable.h"
#include "libs/GlyphLabel/NameTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const std::uint16_t nameID : {1, 4, 6}) glyphlabel::readNameTableEntry(bytes, nameID);

    const auto table = glyphlabel::CmapTable::read(bytes);
    if (!table) return 0;
    // ASCII for the linear scan, far-apart characters for the search, pairs and lone surrogates;
    // then the input itself as UTF-16 units.
    std::u16string text = u"Az~ \u00E9\u4E00\uFFFF\U0001F600\U0010FFFD\xD800 \xDC00\u0100\u2026\U00020000";
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] << 8 | data[i + 1]));
    std::vector<std::uint16_t> glyphs(text.size());
    if (table->mapCharacters(text.data(), text.size(), glyphs.data()) > text.size()) __builtin_trap();
    return 0;
}
