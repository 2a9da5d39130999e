#pragma once

#include <filesystem>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Painter.h"

namespace assetgen {

/// Writes every file of a manifest into a bundle folder: sheets (a packed PNG and its property
/// list), loose images, particle lists, sounds, copied files and theme archives. Throws std::runtime_error
/// when something cannot be made or written.
class BundleWriter {
public:
    BundleWriter(const Manifest& manifest, const Painter& painter) : manifest_(manifest), painter_(painter) {}

    void write(const std::filesystem::path& bundle) const;

    /// One picture of every sheet of a written bundle, each scaled into a captioned tile, for a
    /// person to look over the art at a glance.
    void writeContactSheet(const std::filesystem::path& bundle, const std::filesystem::path& file) const;

private:
    void writeSheet(const SheetRecipe& sheet, const std::filesystem::path& bundle) const;
    void writeImage(const PictureRecipe& image, const std::filesystem::path& bundle) const;
    void writeTheme(const ThemeRecipe& theme, const std::filesystem::path& bundle) const;

    const Manifest& manifest_;
    const Painter& painter_;
};

}  // namespace assetgen
