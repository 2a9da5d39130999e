/*
 * Caches each font's 'cmap' table for the life of one FontTableMap, keyed by platform font
 * pointer. readRunInformation gathers a run's font and that table for the layout.
 */
#include "libs/GlyphLabel/FontTableMap.h"

namespace glyphlabel {

const CmapTable* FontTableMap::tableFor(const ZFont& font) {
    const platform::Font* key = font.cgFont();
    auto found = tables_.find(key);
    if (found == tables_.end()) {
        auto bytes = key->copyTable(platform::Font::tag("cmap"));
        // A font with no 'cmap' table is stored as nullptr, so it is not asked again. The key is
        // the platform font, so ZFonts of different sizes on one file share one entry.
        found = tables_.emplace(key, bytes ? CmapTable::read(std::move(*bytes)) : nullptr).first;
    }
    return found->second.get();
}

RunInformation readRunInformation(const std::vector<platform::Ref<ZAttributeRun>>& runs, FontTableMap& tables,
                                  std::size_t n) {
    RunInformation info;
    info.run = runs[n].get();
    if (const auto* value = getValueOrDefaultForRun(*info.run, ZFontAttributeName)) {
        // A value that is not a ZFont leaves both the font and the table null.
        if (const auto* font = std::get_if<platform::Ref<ZFont>>(value)) info.font = font->get();
    }
    if (info.font) info.table = tables.tableFor(*info.font);
    return info;
}

}  // namespace glyphlabel
