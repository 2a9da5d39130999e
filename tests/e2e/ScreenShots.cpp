#include "tests/e2e/ScreenShots.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "tests/support/BuildPaths.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

fs::path screenshotsFolder() { return fs::path(testsupport::bundleFolder()).parent_path() / "screenshots"; }

/// Every screenshot of the folder, in the order of their names, a quarter of their size with the
/// name below, on one picture: what the journeys saw at a glance.
void writeContactSheet(const fs::path& folder, const fs::path& sheet) {
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    }
    if (shots.empty()) return;
    std::sort(shots.begin(), shots.end());
    constexpr int kColumns = 5, kTileWidth = 256, kTileHeight = 192, kCaption = 22, kGap = 6;
    const int rows = (int(shots.size()) + kColumns - 1) / kColumns;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * (kTileWidth + kGap) + kGap,
                                   rows * (kTileHeight + kCaption + kGap) + kGap);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.17);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const double x = kGap + double(i % kColumns) * (kTileWidth + kGap);
        const double y = kGap + double(i / kColumns) * (kTileHeight + kCaption + kGap);
        cairo_surface_t* shot = cairo_image_surface_create_from_png(shots[i].c_str());
        if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, double(kTileWidth) / cairo_image_surface_get_width(shot),
                        double(kTileHeight) / cairo_image_surface_get_height(shot));
            cairo_set_source_surface(cr, shot, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(shot);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, x + 4, y + kTileHeight + kCaption - 6);
        cairo_show_text(cr, shots[i].stem().c_str());
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, sheet.c_str());
    cairo_surface_destroy(surface);
}

/// Once the tests of this process are over (CTest runs each suite in a process of its own), the contact
/// sheet is made again from every screenshot the journeys have kept so far.
class ContactSheet : public ::testing::Environment {
public:
    void TearDown() override {
        const fs::path folder = screenshotsFolder() / "e2e";
        if (fs::is_directory(folder))
            writeContactSheet(folder, screenshotsFolder() / "e2e-contact-sheet.png");
    }
};

[[maybe_unused]] const ::testing::Environment* const contactSheet =
    ::testing::AddGlobalTestEnvironment(new ContactSheet);

}  // namespace

bool keepScreenshot(VirtualDisplay& display, const std::string& name,
                    std::optional<VirtualDisplay::Area> watched) {
    // The menu's rings and the map's bonus picture move for ever: the wait is bounded.
    display.waitUntilStill(std::chrono::seconds(3), watched);
    const fs::path folder = screenshotsFolder() / "e2e";
    fs::create_directories(folder);
    return display.saveScreenshot((folder / (name + ".png")).string());
}

}  // namespace e2e
