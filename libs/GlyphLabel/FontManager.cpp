/*
 * Keeps one process-wide registry of font files. loadFont turns a bundle name into a path, and
 * loadFontURL adds each path to fonts_ unless a matching entry is already there. urls_ remembers
 * which path each name resolved to. fontWithName and zFontWithName go from name to urls_ to
 * fonts_, loading the file on the first request, while zFontWithURL skips the name step. Path
 * look-ups scan fonts_ in order, and copyAllFonts keeps that load order.
 */
#include "libs/GlyphLabel/FontManager.h"

#include <mutex>

#include "libs/GlyphLabel/ZFont.h"
#include "platform/foundation/FileLocations.h"

namespace glyphlabel {

FontManager* FontManager::sharedManager() {
    static std::mutex creation;
    static FontManager* shared = nullptr;
    // The lock is taken on every call, not just the first, so two threads asking at once still
    // create only one manager.
    std::lock_guard<std::mutex> guard(creation);
    if (!shared) shared = new FontManager();
    return shared;
}

bool FontManager::loadFont(const std::string& name) {
    // A name that carries its extension ("Newland.ttf") is found by the second look-up.
    std::string path = platform::FileLocations::pathForResource(name, "ttf");
    if (path.empty()) path = platform::FileLocations::pathForResource(name);
    if (path.empty() || !loadFontURL(path)) return false;
    // Two names that resolve to one path both map to it here, and the file is loaded once because
    // loadFontURL finds it already in fonts_.
    urls_[name] = path;
    return true;
}

bool FontManager::loadFontURL(const std::string& path) {
    // Paths are matched by exact string, so two spellings of one file load it twice.
    if (loadedFont(path)) return true;
    platform::Ref<platform::Font> font = platform::Font::fontWithPath(path);
    if (!font) return false;
    fonts_.emplace_back(path, std::move(font));
    return true;
}

platform::Font* FontManager::loadedFont(const std::string& path) const {
    for (const auto& [loadedPath, font] : fonts_) {
        if (loadedPath == path) return font.get();
    }
    return nullptr;
}

platform::Font* FontManager::fontWithName(const std::string& name) {
    auto url = urls_.find(name);
    if (url == urls_.end()) {
        if (!loadFont(name)) return nullptr;
        // urls_ gains an entry only when loadFont succeeds, so this second find always hits.
        url = urls_.find(name);
    }
    return loadedFont(url->second);
}

ZFont* FontManager::zFontWithName(const std::string& name, float pointSize) {
    platform::Font* font = fontWithName(name);
    return font ? ZFont::fontWithCGFont(font, pointSize) : nullptr;
}

ZFont* FontManager::zFontWithURL(const std::string& path, float pointSize) {
    if (!loadFontURL(path)) return nullptr;
    // After a successful loadFontURL the path is in fonts_, so loadedFont is not null here.
    return ZFont::fontWithCGFont(loadedFont(path), pointSize);
}

std::vector<platform::Ref<platform::Font>> FontManager::copyAllFonts() const {
    std::vector<platform::Ref<platform::Font>> all;
    for (const auto& entry : fonts_) all.push_back(entry.second);
    return all;
}

}  // namespace glyphlabel
