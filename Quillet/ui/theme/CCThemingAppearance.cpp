// The theme's colours, the master skin's table settings and the theme's images.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "Quillet/ui/theme/CCTheming.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageFile.h"
#include "platform/net/URL.h"

namespace quillet {
namespace {

using platform::Value;

/// The leading hexadecimal digits of a two-character pair (0 when there are none).
float hexPair(const std::string& text, std::size_t at) {
    unsigned value = 0;
    // Reads at most two characters from `at` and stops at the first non-hex one. "F" at the end
    // gives 15, "G0" gives 0, and an `at` past the end gives 0.
    for (std::size_t i = at; i < std::min(at + 2, text.size()); ++i) {
        const int digit = platform::bytes::hexDigitValue(text[i]);
        if (digit < 0) break;
        value = value * 16 + unsigned(digit);
    }
    // Divides by 256, so "FF" gives 255/256 ≈ 0.996 rather than 1.0.
    return float(value) / 256.0f;
}

}  // namespace

platform::Color CCTheming::uiColorFromString(const std::optional<std::string>& text) {
    if (!text) return platform::Color::black();
    // Channels come from offsets 0, 2 and 4. Alpha is read only from an 8-character text;
    // otherwise it is 1.0. "FF8000" gives (0.996, 0.5, 0, 1).
    return {hexPair(*text, 0), hexPair(*text, 2), hexPair(*text, 4),
            text->size() == 8 ? hexPair(*text, 6) : 1.0f};
}

std::optional<std::string> CCTheming::masterString(const char* key) {
    const Value* master = getMasterDictionary();
    // A value that is not a string counts as absent.
    if (!master || !(*master)[key].isString()) return std::nullopt;
    return (*master)[key].asString();
}

platform::Color CCTheming::getMasterConfigTableBackgroundColour() {
    return uiColorFromString(masterString("tablebackgroundcolor"));
}

platform::Color CCTheming::getMasterConfigTableHeaderColour() {
    return uiColorFromString(masterString("tablegroupheadercolor"));
}

int CCTheming::getMasterConfigTableSeparatorStyle() {
    const Value* master = getMasterDictionary();
    const Value& separator = master ? (*master)["tableitemshaveseparator"] : Value::null();
    // Only a number whose integer value is 1 gives 1; absent, string or any other number gives 0.
    return separator.isNumber() && separator.intValue() == 1 ? 1 : 0;
}

platform::Color CCTheming::getMasterConfigTableItemSeparatorColor() {
    return uiColorFromString(masterString("tableitemseparatorcolor"));
}

int CCTheming::getMasterConfigTableHeaderHeight() {
    const Value* master = getMasterDictionary();
    const Value& height = master ? (*master)["tablegroupheaderheight"] : Value::null();
    return height.isNumber() ? height.intValue() : 0;
}

int CCTheming::getMasterConfigScrollIndicatorStyle() {
    const auto colour = masterString("tablescrollindicatorcolor");
    // An absent colour or "white" gives 2; any other string gives 1.
    return !colour || *colour == "white" ? 2 : 1;
}

std::optional<platform::Color> CCTheming::getMasterConfigShortcutColorFromId(const std::string& colorId) {
    const auto colour = masterString(colorId.c_str());
    // Answers nullopt rather than black, so callers can tell an absent colour from a black one.
    if (!colour) return std::nullopt;
    return uiColorFromString(colour);
}

std::string CCTheming::at2xStringFromPath(const std::string& path) const {
    std::string examined = path;
    if (_currentThemeIsHttp) {
        // For a remote theme the path is normalised through URL parsing; a path that does not
        // parse is used as given.
        if (const auto url = platform::net::URL::parse(path)) examined = url->absoluteString();
    }
    // Only a dot in the last step marks an extension.
    const std::size_t slash = examined.rfind('/');
    const std::size_t dot = examined.rfind('.');
    // A dot before the last slash is not an extension: "v1.2/icon" becomes "v1.2/icon@2x" and
    // "icon" becomes "icon@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return examined + "@2x";
    return examined.substr(0, dot) + "@2x" + examined.substr(dot);
}

platform::Ref<platform::Image> CCTheming::getImageFromPath(const std::string& path) {
    if (path.empty()) return {};
    std::string plain = path;
    if (const std::size_t scheme = plain.find("theme://"); scheme != std::string::npos)
        plain.erase(scheme, 8);
    const std::string large = at2xStringFromPath(plain);
    // Double resolution prefers "@2x" and falls back to the plain file; otherwise the plain file
    // comes first.
    if (deviceIsDoubleResolution()) {
        if (auto image = doGetImageFromPath(large)) return image;
        return doGetImageFromPath(plain);
    }
    if (auto image = doGetImageFromPath(plain)) return image;
    auto image = doGetImageFromPath(large);
    const auto folder = currentThemePath();
    // The "png" test ignores case and matches anywhere in the path. Only local themes with a known
    // folder get a resized copy.
    if (image && platform::bytes::asciiLowercased(plain).find("png") != std::string::npos &&
        !_currentThemeIsHttp && folder) {
        // The small copy is made once, after this lookup, so later ones read it directly.
        platform::RunLoop::main().perform([plain = *folder + "/" + plain, large = *folder + "/" + large] {
            resizeThemeImage(plain, large);
        });
    }
    return image;
}

platform::Ref<platform::Image> CCTheming::doGetImageFromPath(const std::string& path) {
    std::string source;
    // readThemeFile also applies the safe-name check and chooses between disk and remote.
    const auto bytes = readThemeFile(path, source);
    if (!bytes) return {};
    return platform::Ref<platform::Image>(platform::Image::imageWithData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())));
}

void CCTheming::resizeThemeImage(const std::string& plainPath, const std::string& at2xPath) {
    platform::AutoreleasePool pool;
    const platform::Image* large = platform::Image::imageWithContentsOfFile(at2xPath);
    if (!large) return;
    // Integer halving drops the last row or column of an odd-sized image.
    const unsigned width = large->width() / 2, height = large->height() / 2;
    const auto& raster = large->raster();
    const bool premultiplied = raster.isPremultiplied();
    // Each pixel of the half-size copy is the mean of the 2x2 pixels it stands for, in
    // premultiplied form, so transparent edges do not darken.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            unsigned sums[4] = {0, 0, 0, 0};
            for (unsigned dy = 0; dy < 2; ++dy) {
                for (unsigned dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* source =
                        &raster.rgba[(std::size_t(2 * y + dy) * raster.width + 2 * x + dx) * 4];
                    const unsigned alpha = source[3];
                    for (int c = 0; c < 3; ++c)
                        sums[c] += premultiplied ? source[c] : source[c] * alpha / 255;
                    sums[3] += alpha;
                }
            }
            for (int c = 0; c < 4; ++c)
                pixels[(std::size_t(y) * width + x) * 4 + c] = std::uint8_t(sums[c] / 4);
        }
    }
    platform::Image* half = platform::Image::imageWithBitmap(pixels.data(), width, height,
                                                             platform::BitmapLayout::PremultipliedRGBA);
    if (half && platform::writePngFile(*half, plainPath)) {
        std::error_code error;
        // The "@2x" file is removed only after the half-size copy is written, so a failed write
        // leaves it for the next lookup.
        std::filesystem::remove(at2xPath, error);
    }
}

}  // namespace quillet
