#pragma once

#include <cairo.h>

#include <filesystem>

namespace assetgen {

/// A transparent picture to draw on with cairo, written out as PNG or JPEG through the platform's
/// image encoders.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }

    /// Throw std::runtime_error when the file cannot be written.
    void writePng(const std::filesystem::path& file) const;
    void writeJpeg(const std::filesystem::path& file) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
