#pragma once

#include <cairo.h>

#include <filesystem>

namespace assetgen {

/// The one font every label is drawn in, opened from a file so that the pictures do not depend on
/// which fonts the machine happens to have.
class Typeface {
public:
    explicit Typeface(const std::filesystem::path& file);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    /// Makes this font current on `cr`, without hinting, so the same text gives the same pixels.
    void select(cairo_t* cr) const;

private:
    struct Face;
    Face* face_;
};

}  // namespace assetgen
