/*
 * Parses BMFont text descriptions into configurations that are cached by file name, and lays
 * labels out as child sprites of a sprite batch node over the font's image. parseConfigFile reads
 * line by line, splits each line at "=" and dispatches on its prefix. A line that breaks a rule
 * stops parsing with a logged reason, so the factory gives nullptr and nothing is cached. A label
 * fetches its configuration through FNTConfigLoadFile and builds on its image. createFontChars
 * then places one sprite per UTF-16 unit, each tagged with its index and reused across texts. The
 * colour, opacity and anchor setters store the value and pass it on to the sprites.
 */
#include "libs/nimbrel2d/CCLabelBMFont.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Unicode.h"

namespace nimbrel2d {

namespace {

// The pieces of a text split at `separator`.
std::vector<std::string> piecesSplitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    // Each separator ends a piece, and the rest after the last one is always pushed. So "a=b="
    // gives "a", "b", "", and an empty text gives one empty piece.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        pieces.push_back(text.substr(start, end - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// The pieces of a line split at "=": each value stands at the start of the piece after its key.
std::vector<std::string> piecesOf(const std::string& line) { return piecesSplitAt(line, '='); }

// The integer at the start of piece `index` (after blanks), 0 when there is none; held within 32 bits.
long long valueAt(const std::vector<std::string>& pieces, std::size_t index) {
    if (index >= pieces.size()) return 0;
    std::string_view text = pieces[index];
    // A piece of blanks only makes find_first_not_of return npos; the min turns that into the
    // size, which leaves an empty view.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    // from_chars does not take a leading '+', so it is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    // Only the leading digits are read, so "32 base" gives 32. Text that is not a number, and a
    // number too big for long long, both come back as errors and give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return 0;
    // The clamp keeps every value within int and 32-bit ranges for the int and unsigned casts its
    // callers make.
    return std::clamp<long long>(value, INT32_MIN, INT32_MAX);
}

// Always false, so callers can write "return refuse(...)" or "condition || refuse(...)".
bool refuse(const char* why) {
    platform::logMessage("nimbrel2d: CCBMFontConfiguration: %s", why);
    return false;
}

std::map<std::string, platform::Ref<CCBMFontConfiguration>>& configurations() {
    // A function-local static built on first use. Its references keep each configuration alive
    // until FNTConfigRemoveCache clears them.
    static std::map<std::string, platform::Ref<CCBMFontConfiguration>> cache;
    return cache;
}

}  // namespace

// ---- configuration ----

CCBMFontConfiguration* CCBMFontConfiguration::configurationWithFNTFile(const std::string& fntFile) {
    auto* configuration = new CCBMFontConfiguration;
    return platform::autoreleaseIfInitialised(configuration, configuration->initWithFNTfile(fntFile));
}

bool CCBMFontConfiguration::initWithFNTfile(const std::string& fntFile) { return parseConfigFile(fntFile); }

bool CCBMFontConfiguration::parseConfigFile(const std::string& fntFile) {
    // Lines are split at '\n' only. A carriage return stays at the end of the last piece, where
    // valueAt stops reading before it.
    std::ifstream file(CCFileUtils::fullPathFromRelativePath(fntFile), std::ios::binary);
    if (!file) return refuse("the file could not be read");
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> values = piecesOf(line);
        const std::string_view text = line;
        // "chars c" must be tested before "char", since "chars count" also starts with "char" and
        // would otherwise be parsed as a glyph.
        if (text.starts_with("info face") || text.starts_with("chars c")) {
            continue;
        } else if (text.starts_with("common lineHeight")) {
            if (!parseCommonArguments(values)) return false;
        } else if (text.starts_with("page id")) {
            if (!parseImageFileName(values, fntFile)) return false;
        } else if (text.starts_with("char")) {
            if (!parseCharacterDefinition(values)) return false;
        } else if (text.starts_with("kernings count")) {
            parseKerningCapacity(values);
        } else if (text.starts_with("kerning first")) {
            parseKerningEntry(values);
        }
    }
    // getline ends a normal file by setting eof and fail; only bad() marks a read error.
    if (file.bad()) return refuse("the file could not be read");
    // Without a page there is no image to cut the glyphs from.
    return !atlasName_.empty() || refuse("BitmapFontAtlas file could not be found");
}

bool CCBMFontConfiguration::parseCommonArguments(const std::vector<std::string>& values) {
    // lineHeight, base, scaleW, scaleH, pages, packed
    const long long lineHeight = valueAt(values, 1);
    // For "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1", the pieces from 1 on start
    // with 32, 26, 256, 256 and 1.
    if (lineHeight < 0) return refuse("the line height is negative");
    commonHeight_ = unsigned(lineHeight);
    const int maxTextureSize = CCConfiguration::sharedConfiguration()->maxTextureSize();
    if (valueAt(values, 3) > maxTextureSize || valueAt(values, 4) > maxTextureSize) {
        return refuse("CCLabelBMFont: page can't be larger than supported");
    }
    // The page count must be exactly 1. A missing count reads as 0 and is refused.
    return valueAt(values, 5) == 1 || refuse("CCBitfontAtlas: only supports 1 page");
}

bool CCBMFontConfiguration::parseImageFileName(const std::vector<std::string>& values,
                                               const std::string& fntFile) {
    // id, "file"
    if (valueAt(values, 1) != 0) return refuse("XXX: BitmapFontAtlas only supports 1 page");
    const std::string quoted = values.size() > 2 ? values[2] : "";
    const std::size_t open = quoted.find('"');
    const std::size_t close = open == std::string::npos ? open : quoted.find('"', open + 1);
    // Refused when there is no opening quote, no closing quote, or nothing between the two quotes.
    if (close == std::string::npos || close == open + 1)
        return refuse("BitmapFontAtlas file could not be found");
    const std::string name = quoted.substr(open + 1, close - open - 1);
    // The name is taken relative to the .fnt file's folder, so "fonts/a.fnt" with "a.png" gives
    // "fonts/a.png".
    atlasName_ = (std::filesystem::path(fntFile).parent_path() / name).string();
    return true;
}

bool CCBMFontConfiguration::parseCharacterDefinition(const std::vector<std::string>& values) {
    // id, x, y, width, height, xoffset, yoffset, xadvance
    const long long id = valueAt(values, 1);
    // One id of 2048 or more makes the whole file unusable.
    if (id >= kMaxChars) return refuse("BitmpaFontAtlas: CharID bigger than supported");
    if (id < 0) return refuse("a character id is negative");
    // A character defined again overwrites its earlier definition.
    ccBMFontDef& def = BMFontArray_[std::size_t(id)];
    def.charID = unsigned(id);
    def.rect = CGRectMake(float(valueAt(values, 2)), float(valueAt(values, 3)), float(valueAt(values, 4)),
                          float(valueAt(values, 5)));
    def.xOffset = int(valueAt(values, 6));
    def.yOffset = int(valueAt(values, 7));
    def.xAdvance = int(valueAt(values, 8));
    return true;
}

void CCBMFontConfiguration::parseKerningEntry(const std::vector<std::string>& values) {
    // first, second, amount; a pair given again takes the later amount
    kerningDictionary_[std::int32_t(std::uint32_t(valueAt(values, 1)) << 16 |
                                    (std::uint32_t(valueAt(values, 2)) & 0xFFFF))] = int(valueAt(values, 3));
}

void CCBMFontConfiguration::parseInfoArguments(const std::vector<std::string>& values) {
    // face, size, bold, italic, charset, unicode, stretchH, smooth, aa, then padding's four
    // values "top,right,bottom,left" at the start of the eleventh piece
    const std::vector<std::string> sides = piecesSplitAt(values.size() > 10 ? values[10] : "", ',');
    padding_.top = int(valueAt(sides, 0));
    padding_.right = int(valueAt(sides, 1));
    padding_.bottom = int(valueAt(sides, 2));
    padding_.left = int(valueAt(sides, 3));
}

int CCBMFontConfiguration::kerningAmount(unsigned first, unsigned second) const {
    // The key is packed as parseKerningEntry packs it, so the pairs it stored are the ones found
    // here.
    const auto found = kerningDictionary_.find(std::int32_t(first << 16 | (second & 0xFFFF)));
    return found == kerningDictionary_.end() ? 0 : found->second;
}

std::string CCBMFontConfiguration::description() const {
    // The address is cut to 32 bits to fit the eight hex digits.
    return platform::format("<%s = %08X | Kernings:%d | Image = %s>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)),
                            int(kerningDictionary_.size()), atlasName_.c_str());
}

CCBMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile) {
    auto& cache = configurations();
    if (const auto found = cache.find(fntFile); found != cache.end()) return found->second;
    CCBMFontConfiguration* configuration = CCBMFontConfiguration::configurationWithFNTFile(fntFile);
    // Only a configuration that parsed is kept, so a failing file is read again on every call.
    if (configuration) cache.emplace(fntFile, configuration);
    return configuration;
}

// Labels keep their configurations, because each holds its own reference in configuration_.
void FNTConfigRemoveCache() { configurations().clear(); }

// ---- label ----

CCLabelBMFont* CCLabelBMFont::labelWithString(const std::string& string, const std::string& fntFile) {
    auto* label = new CCLabelBMFont;
    return platform::autoreleaseIfInitialised(label, label->initWithString(string, fntFile));
}

bool CCLabelBMFont::initWithString(const std::string& string, const std::string& fntFile) {
    configuration_ = FNTConfigLoadFile(fntFile);
    if (!configuration_) return false;
    // The batch node is built over the font image, with room for one sprite per byte of the text.
    if (!initWithFile(configuration_->atlasName(), unsigned(string.size()))) return false;
    opacity_ = 255;
    color_ = ccWHITE;
    setContentSize(CGSizeZero);
    opacityModifyRGB_ = textureAtlas()->texture()->hasPremultipliedAlpha();
    // The field is set directly instead of through setAnchorPoint, which would lay out characters
    // before there is a text.
    anchorPoint_ = CGPointMake(0.5f, 0.5f);
    setString(string);
    return true;
}

void CCLabelBMFont::setString(const std::string& string) {
    string_ = string;
    // createFontChars shows again only the sprites that the new text uses. Sprites past its end,
    // and those at line feeds, stay hidden.
    for (CCSprite* character : characters()) character->setVisible(false);
    createFontChars();
}

int CCLabelBMFont::kerningAmountForFirst(unsigned first, unsigned second) const {
    return configuration_->kerningAmount(first, second);
}

std::vector<CCSprite*> CCLabelBMFont::characters() const {
    std::vector<CCSprite*> sprites;
    if (!children_) return sprites;
    for (unsigned i = 0; i < children_->count(); ++i)
        sprites.push_back(static_cast<CCSprite*>(children_->objectAtIndex(i)));
    return sprites;
}

CCSprite* CCLabelBMFont::characterSprite(int index, CGRect rect) {
    // The tag is the character's index in the UTF-16 text. A reused sprite is reset to full
    // opacity; createFontChars then sets any other opacity.
    if (auto* sprite = static_cast<CCSprite*>(getChildByTag(index))) {
        sprite->setTextureRectInPixels(rect, false, rect.size);
        sprite->setVisible(true);
        sprite->setOpacity(255);
        return sprite;
    }
    const auto sprite = platform::makeRef<CCSprite>();
    const bool made = sprite->initWithBatchNodeRectInPixels(this, rect);
    PF_ASSERT(made, "CCLabelBMFont: no sprite over the font's own texture");
    // Added at z 0 with the index as its tag, so the next call with the same index finds it.
    addChild(sprite, 0, index);
    return sprite;
}

void CCLabelBMFont::createFontChars() {
    // A character outside the BMP becomes two surrogate units, each at least 0xD800, so the table
    // check below skips both.
    const std::u16string text = platform::utf16FromUtf8(string_);
    if (text.empty()) {
        // Nothing shown, nothing measured.
        setContentSizeInPixels(CGSizeZero);
        return;
    }
    // A final line feed starts no line.
    const auto lines = unsigned(1 + std::count(text.begin(), text.end() - 1, u'\n'));
    const auto lineHeight = configuration_->commonHeight();
    // y starts at the bottom of the top line: with a line height of 32 and 3 lines, it goes 64,
    // 32, 0.
    float y = float(lineHeight * (lines - 1));
    int x = 0, widest = 0;
    // 0xFFFF is the first character in the lookup for the first glyph.
    unsigned previous = 0xFFFF;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned c = text[i];
        if (c == u'\n') {
            x = 0;
            y -= float(lineHeight);
            continue;
        }
        // The font has no glyph beyond its table: such a character shows nothing.
        if (c >= CCBMFontConfiguration::kMaxChars) continue;
        const int kern = kerningAmountForFirst(previous, c);
        const ccBMFontDef& def = configuration_->definition(c);
        CCSprite* sprite = characterSprite(int(i), def.rect);
        // Sprites are placed by their centres. With x 0, xOffset 1, no kern and width 10, the
        // centre x is 6. With line height 32, yOffset 2, height 12 and y 0, the centre y is 24.
        sprite->setPositionInPixels(
            CGPointMake(float(x + def.xOffset + kern) + def.rect.size.width / 2,
                        y + float(int(lineHeight) - def.yOffset) - def.rect.size.height / 2));
        sprite->setOpacityModifyRGB(opacityModifyRGB_);
        sprite->setColor(color_);
        // characterSprite already left the sprite at 255, so only another value needs setting.
        if (opacity_ != 255) sprite->setOpacity(opacity_);
        x += def.xAdvance + kern;
        previous = c;
        // The width is the furthest pen advance on any line, not the right edge of the last glyph.
        widest = std::max(widest, x);
    }
    setContentSizeInPixels(CGSizeMake(float(widest), float(lineHeight * lines)));
}

void CCLabelBMFont::setColor(ccColor3B color) {
    color_ = color;
    // Hidden sprites get the colour too, so a later text that shows them again matches.
    for (CCSprite* character : characters()) character->setColor(color);
}

void CCLabelBMFont::setOpacity(GLubyte opacity) {
    opacity_ = opacity;
    for (CCSprite* character : characters()) character->setOpacity(opacity);
}

void CCLabelBMFont::setOpacityModifyRGB(bool modify) {
    opacityModifyRGB_ = modify;
    for (CCSprite* character : characters()) character->setOpacityModifyRGB(modify);
}

void CCLabelBMFont::setAnchorPoint(CGPoint anchor) {
    // An unchanged point skips the layout pass.
    if (anchor == anchorPoint_) return;
    CCSpriteBatchNode::setAnchorPoint(anchor);
    createFontChars();
}

}  // namespace nimbrel2d
