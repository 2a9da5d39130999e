#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "libs/nimbrel2d/CCLabelProtocol.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "libs/nimbrel2d/CCSpriteBatchNode.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// One glyph of a bitmap font: where it lies in the font image and how it sits on the pen (pixels).
struct ccBMFontDef {
    unsigned charID = 0;
    CGRect rect{};
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
};

/// The space around each glyph in a bitmap font's image (pixels).
struct ccBMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// One bitmap-font description (.fnt, BMFont text format): the glyphs of characters 0-2047, the
/// line height, the font image and the kerning pairs.
class CCBMFontConfiguration : public platform::Object {
public:
    static constexpr unsigned kMaxChars = 2048;

    /// Autoreleased; nullptr when the file cannot be read or breaks the format's rules.
    [[nodiscard]] static CCBMFontConfiguration* configurationWithFNTFile(const std::string& fntFile);
    [[nodiscard]] bool initWithFNTfile(const std::string& fntFile);

    /// All zero for a character the file does not define.
    const ccBMFontDef& definition(unsigned charID) const { return BMFontArray_[charID]; }
    unsigned commonHeight() const { return commonHeight_; }
    const std::string& atlasName() const { return atlasName_; }
    /// The amount of the pair, 0 without one.
    int kerningAmount(unsigned first, unsigned second) const;
    /// All zero: the parser leaves a file's "info face" line (and its padding) alone.
    const ccBMFontPadding& padding() const { return padding_; }
    /// Takes the padding from an "info face" line split at "=" (its eleventh piece, "top,right,
    /// bottom,left", where the keys stand in the published order). The parser does not call it.
    void parseInfoArguments(const std::vector<std::string>& values);

    /// "<CCBMFontConfiguration = XXXXXXXX | Kernings:n | Image = path>".
    std::string description() const override;

protected:
    ~CCBMFontConfiguration() override = default;

private:
    /// Each answers false, after logging why, for a line that breaks the format's rules.
    [[nodiscard]] bool parseConfigFile(const std::string& fntFile);
    bool parseCommonArguments(const std::vector<std::string>& values);
    bool parseImageFileName(const std::vector<std::string>& values, const std::string& fntFile);
    bool parseCharacterDefinition(const std::vector<std::string>& values);
    void parseKerningEntry(const std::vector<std::string>& values);
    /// The "kernings count" line: the table grows as the pairs come, so the count is not needed.
    void parseKerningCapacity(const std::vector<std::string>&) {}

    std::vector<ccBMFontDef> BMFontArray_ = std::vector<ccBMFontDef>(kMaxChars);
    unsigned commonHeight_ = 0;
    ccBMFontPadding padding_;
    std::string atlasName_;
    std::unordered_map<std::int32_t, int> kerningDictionary_;
};

/// The configuration of a .fnt file, parsed once and kept by its name until purged; nullptr when the
/// file cannot be used (and nothing is kept).
[[nodiscard]] CCBMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);
void FNTConfigRemoveCache();

/// A text drawn with one sprite per character, cut from a bitmap font's image and laid out from its
/// .fnt description, kerning pairs included. Sprites are kept across texts: a shorter text hides the
/// rest.
class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
public:
    PF_NO_FACTORY(CCLabelBMFont, node);
    /// nullptr when the .fnt file or its image cannot be used.
    static CCLabelBMFont* labelWithString(const std::string& string, const std::string& fntFile);
    /// The older name of labelWithString.
    static CCLabelBMFont* bitmapFontAtlasWithString(const std::string& string, const std::string& fntFile) {
        return labelWithString(string, fntFile);
    }
    [[nodiscard]] bool initWithString(const std::string& string, const std::string& fntFile);
    /// Forgets every parsed .fnt file; labels keep the ones they use.
    static void purgeCachedData() { FNTConfigRemoveCache(); }

    const std::string& string() const override { return string_; }
    void setString(const std::string& string) override;
    int kerningAmountForFirst(unsigned first, unsigned second) const;

    /// Stored and given to every character sprite.
    ccColor3B color() const override { return color_; }
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override;
    bool doesOpacityModifyRGB() const override { return opacityModifyRGB_; }
    void setOpacityModifyRGB(bool modify) override;

    /// Lays the characters out again when the point changes.
    void setAnchorPoint(CGPoint anchor) override;

protected:
    ~CCLabelBMFont() override = default;

private:
    void createFontChars();
    /// The character sprites: all the children.
    std::vector<CCSprite*> characters() const;
    /// The sprite of character `index`, its rectangle set; made the first time.
    CCSprite* characterSprite(int index, CGRect rect);

    std::string string_;
    platform::Ref<CCBMFontConfiguration> configuration_;
    GLubyte opacity_ = 255;
    ccColor3B color_ = ccWHITE;
    bool opacityModifyRGB_ = false;
};

}  // namespace nimbrel2d
