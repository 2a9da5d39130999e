#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "libs/GlyphLabel/CmapTable.h"
#include "libs/GlyphLabel/ZAttributeRun.h"

namespace glyphlabel {

/// The 'cmap' subtables of the fonts one layout call meets, each read once; a font without a
/// usable one is remembered as such.
class FontTableMap {
public:
    const CmapTable* tableFor(const ZFont& font);

private:
    std::unordered_map<const platform::Font*, std::unique_ptr<CmapTable>> tables_;
};

/// What the layout needs of run `n`: the run, its font (the run's own or the default; nullptr when
/// there is none) and that font's table (nullptr when it has no usable one).
struct RunInformation {
    const ZAttributeRun* run = nullptr;
    ZFont* font = nullptr;
    const CmapTable* table = nullptr;
};

RunInformation readRunInformation(const std::vector<platform::Ref<ZAttributeRun>>& runs, FontTableMap& tables,
                                  std::size_t n);

}  // namespace glyphlabel
