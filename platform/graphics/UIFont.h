#pragma once

#include <string>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform {

/// A font of the platform's list at a point size: a name and a size, made into glyphs by Font.
class UIFont : public Object {
public:
    /// The platform's name of its system font.
    static const char* const kSystemFontName;

    static UIFont* fontWithName(const std::string& fontName, float pointSize);
    static UIFont* systemFontOfSize(float pointSize);

    const std::string& fontName() const { return fontName_; }
    float pointSize() const { return pointSize_; }

protected:
    UIFont(std::string fontName, float pointSize) : fontName_(std::move(fontName)), pointSize_(pointSize) {}

private:
    std::string fontName_;
    float pointSize_;
};

}  // namespace platform
