#pragma once

#include <string>

#include "libs/nimbrel2d/CCLabelProtocol.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTexture2D.h"

namespace nimbrel2d {

/// A sprite showing a text rendered once per change into an alpha texture, in a platform font or a
/// TrueType file of the bundle. Only the text can change after creation.
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
public:
    PF_NO_FACTORY(CCLabelTTF, node);
    /// One line as large as the text. Sizes are in points.
    static CCLabelTTF* labelWithString(const std::string& string, const std::string& fontName,
                                       float fontSize);
    /// The text wrapped at words inside a box of `dimensions` points.
    static CCLabelTTF* labelWithString(const std::string& string, CGSize dimensions,
                                       CCTextAlignment alignment, const std::string& fontName,
                                       float fontSize);

    /// Refused: a label needs its text and font ("CCLabelTTF: Init not supported. Use initWithString").
    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithString(const std::string& string, const std::string& fontName, float fontSize);
    [[nodiscard]] bool initWithString(const std::string& string, CGSize dimensions, CCTextAlignment alignment,
                                      const std::string& fontName, float fontSize);

    const std::string& string() const override { return string_; }
    /// Renders a new texture, even for the same text. Text that cannot be rendered (an empty text,
    /// a font that is not found) leaves the label without texture, drawing nothing.
    void setString(const std::string& string) override;

    const std::string& fontName() const { return fontName_; }
    /// In pixels.
    float fontSize() const { return fontSize_; }

    /// "<CCLabelTTF = XXXXXXXX | FontName = name, FontSize = 12.0>".
    std::string description() const override;

protected:
    ~CCLabelTTF() override = default;

private:
    [[nodiscard]] bool initWithFont(CGSize dimensions, CCTextAlignment alignment, const std::string& fontName,
                                    float fontSize);

    CGSize dimensions_{};  // pixels; zero means as large as the text
    CCTextAlignment alignment_ = CCTextAlignment::Left;
    std::string fontName_;
    float fontSize_ = 0;  // pixels
    std::string string_;
};

}  // namespace nimbrel2d
