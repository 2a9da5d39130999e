#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Font.h"

namespace glyphlabel {

class ZFont;

/// Finds font files in the bundle by name, loads each file once for the life of the program and
/// hands out ZFonts on them. Failed loads keep nothing, so the next request tries the file again.
class FontManager : public platform::Object {
public:
    /// The one manager, made on first use and never released.
    static FontManager* sharedManager();

    /// Finds the bundle file "<name>.ttf", else "<name>", and loads it.
    bool loadFont(const std::string& name);
    /// Loads the font file at `path` unless it is loaded already.
    bool loadFontURL(const std::string& path);

    /// New autoreleased fonts on the loaded file (loading it when needed); nullptr when there is
    /// no such font.
    ZFont* zFontWithName(const std::string& name, float pointSize);
    ZFont* zFontWithURL(const std::string& path, float pointSize);
    /// The loaded platform font of a name (the manager keeps it), or nullptr.
    platform::Font* fontWithName(const std::string& name);
    /// Every loaded font, in the order they were loaded.
    std::vector<platform::Ref<platform::Font>> copyAllFonts() const;

private:
    FontManager() = default;
    ~FontManager() override = default;

    platform::Font* loadedFont(const std::string& path) const;

    // Loaded fonts by file path, in load order.
    std::vector<std::pair<std::string, platform::Ref<platform::Font>>> fonts_;
    // File path of each font name, exactly as the caller gave it.
    std::unordered_map<std::string, std::string> urls_;
};

}  // namespace glyphlabel
