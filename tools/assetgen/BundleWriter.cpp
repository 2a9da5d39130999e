/*
 * Writes a manifest's outputs into a bundle folder through a Painter and Canvas. write clears the
 * folder, then goes through sheets, images, particle lists, sounds, copies and themes in that
 * order. Sheets are packed with packAtlas, painted frame by frame and described in an XML property
 * list. Themes are staged in a hidden folder and zipped. writeContactSheet reads the sheet PNGs
 * back, so it needs a bundle that write has already filled.
 */
#include "tools/assetgen/BundleWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/PropertyList.h"
#include "tools/assetgen/AtlasPacker.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ParticleFile.h"
#include "tools/assetgen/SoundSynth.h"
#include "tools/assetgen/ZipWriter.h"

namespace assetgen {
namespace {

using platform::Value;

// Reports the writer's own error text in the exception, so a failed list stops the whole bundle.
void writePropertyList(const Value& value, const std::filesystem::path& file) {
    std::string error;
    if (!platform::PropertyList::writeFile(value, file, platform::PropertyList::Format::Xml, &error)) {
        throw std::runtime_error("cannot write " + file.string() + ": " + error);
    }
}

/// A frame of the property-list sheet format 2: untrimmed, never rotated.
Value frameProperties(const PackedRect& rect) {
    // The sheets are untrimmed, so sourceSize is the frame's own size and offset stays zero.
    const auto size = platform::CGSizeMake(rect.width, rect.height);
    return Value::Dictionary{
        {"frame",
         platform::NSStringFromCGRect(platform::CGRectMake(rect.x, rect.y, rect.width, rect.height))},
        {"offset", platform::NSStringFromCGPoint(platform::CGPointMake(0, 0))},
        {"rotated", false},
        {"sourceSize", platform::NSStringFromCGSize(size)},
    };
}

}  // namespace

void BundleWriter::write(const std::filesystem::path& bundle) const {
    // Made afresh, so a name dropped from the manifests leaves no stale file behind.
    std::filesystem::remove_all(bundle);
    std::filesystem::create_directories(bundle);
    for (const auto& sheet : manifest_.sheets) writeSheet(sheet, bundle);
    for (const auto& image : manifest_.images) writeImage(image, bundle);
    for (const auto& particle : manifest_.particles) {
        writePropertyList(particleProperties(particle), bundle / particle.name);
    }
    for (const auto& sound : manifest_.sounds) writeMp3(synthesise(sound), bundle / sound.name);
    for (const auto& copy : manifest_.copies) {
        std::filesystem::copy_file(copy.source, bundle / copy.name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    for (const auto& theme : manifest_.themes) writeTheme(theme, bundle);
}

// The frame sizes go to packAtlas, which returns rects by index, so rects[i] belongs to frames[i]
// both when painting and when listing.
void BundleWriter::writeSheet(const SheetRecipe& sheet, const std::filesystem::path& bundle) const {
    std::vector<PackedRect> sizes;
    for (const auto& frame : sheet.frames) sizes.push_back({0, 0, frame.width, frame.height});
    const Atlas atlas = packAtlas(sizes);

    Canvas canvas(atlas.width, atlas.height);
    Value::Dictionary frames;
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const auto& rect = atlas.rects[i];
        cairo_t* cr = canvas.cr();
        // The translate lets the painter draw in the frame's own 0..width, 0..height space. The
        // clip keeps its strokes out of the gap and away from neighbours. restore drops both
        // before the next frame.
        cairo_save(cr);
        cairo_translate(cr, rect.x, rect.y);
        cairo_rectangle(cr, 0, 0, rect.width, rect.height);
        cairo_clip(cr);
        painter_.paint(cr, sheet.frames[i]);
        cairo_restore(cr);
        frames.set(sheet.frames[i].name, frameProperties(rect));
    }
    // The same name is used for the PNG file and for textureFileName in the metadata, so a reader
    // of the list finds the texture beside it.
    const std::string texture = sheet.name + ".png";
    canvas.writePng(bundle / texture);
    writePropertyList(
        Value::Dictionary{
            {"frames", std::move(frames)},
            {"metadata",
             Value::Dictionary{
                 {"format", 2},
                 {"textureFileName", texture},
                 {"size", platform::NSStringFromCGSize(platform::CGSizeMake(atlas.width, atlas.height))},
             }},
        },
        bundle / (sheet.name + ".plist"));
}

void BundleWriter::writeImage(const PictureRecipe& image, const std::filesystem::path& bundle) const {
    Canvas canvas(image.width, image.height);
    painter_.paint(canvas.cr(), image);
    // Only a lower-case ".jpg" ending picks JPEG. Any other name, ".jpeg" included, is written as
    // PNG.
    if (image.name.ends_with(".jpg")) {
        canvas.writeJpeg(bundle / image.name);
    } else {
        canvas.writePng(bundle / image.name);
    }
}

namespace {

/// A theme picture drawn for double-resolution screens: twice the size (its boxes and its hole
/// with it), named with "@2x" before the extension, as the theme store looks it up.
PictureRecipe doubled(PictureRecipe image) {
    image.name.insert(image.name.rfind('.'), "@2x");
    image.width *= 2;
    image.height *= 2;
    for (PictureRecipe::Box* box : {&image.box, &image.words, &image.plate})
        *box = {box->x * 2, box->y * 2, box->width * 2, box->height * 2};
    image.hole = {image.hole.x * 2, image.hole.y * 2, image.hole.radius * 2};
    return image;
}

}  // namespace

void BundleWriter::writeTheme(const ThemeRecipe& theme, const std::filesystem::path& bundle) const {
    // The theme's folder is put together beside the archive, then packed and removed.
    const auto folder = bundle / (".staging-" + theme.name);
    // Clears any staging folder left behind by an earlier run that stopped partway.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Only ".ctd" files are copied, and each keeps its path relative to the skins folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(theme.skins)) {
        if (entry.path().extension() != ".ctd") continue;
        const auto target = folder / entry.path().lexically_relative(theme.skins);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(entry.path(), target);
    }
    for (const auto& image : theme.images) {
        // Image names may contain subfolders, so their folder is made first. Each image is then
        // written at 1x and at @2x.
        std::filesystem::create_directories((folder / image.name).parent_path());
        writeImage(image, folder);
        writeImage(doubled(image), folder);
    }
    // Every entry sits under a top folder named after the theme, the empty folder entry first,
    // then the staged tree with that prefix.
    ZipWriter archive(bundle / (theme.name + ".quillettheme"));
    archive.addFolder(theme.name);
    archive.addTree(folder, theme.name + "/");
    archive.close();
    std::filesystem::remove_all(folder);
}

void BundleWriter::writeContactSheet(const std::filesystem::path& bundle,
                                     const std::filesystem::path& file) const {
    // Each tile is 420 square, with a 28-high caption strip below it, in 5 columns.
    constexpr int kTile = 420, kCaption = 28, kColumns = 5;
    const int count = int(manifest_.sheets.size());
    // There is always at least one row, so with no sheets the canvas is still 2100x448. With 7
    // sheets it has 2 rows and is 2100x896.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    Canvas canvas(kTile * kColumns, (kTile + kCaption) * rows);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    for (int i = 0; i < count; ++i) {
        const auto& sheet = manifest_.sheets[i];
        // For example, sheet 6 lands in column 1, row 1, at x 420 and y 448.
        const double x = (i % kColumns) * kTile, y = (i / kColumns) * (kTile + kCaption);
        cairo_surface_t* picture =
            cairo_image_surface_create_from_png((bundle / (sheet.name + ".png")).c_str());
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(picture);
            throw std::runtime_error("cannot read back the sheet " + sheet.name);
        }
        const double width = cairo_image_surface_get_width(picture);
        const double height = cairo_image_surface_get_height(picture);
        // Only shrinks, never enlarges, leaving a 4-pixel margin: a 1024x512 sheet is scaled by
        // 412/1024, about 0.40.
        const double scale = std::min(1.0, (kTile - 8) / std::max(width, height));
        cairo_save(cr);
        cairo_translate(cr, x + 4, y + 4);
        // A grey backdrop the size of the scaled picture, so transparent parts of the sheet stand
        // out from the dark page.
        cairo_rectangle(cr, 0, 0, width * scale, height * scale);
        cairo_set_source_rgb(cr, 0.3, 0.32, 0.36);
        cairo_fill(cr);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
        // The caption is centred in the strip under its tile and fitted within 410 by 24.
        painter_.label(cr, sheet.name, x + kTile / 2.0, y + kTile + kCaption / 2.0, kTile - 10, kCaption - 4);
    }
    canvas.writePng(file);
}

}  // namespace assetgen
