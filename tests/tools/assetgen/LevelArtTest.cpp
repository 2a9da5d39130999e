#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/PngCodec.h"
#include "tests/tools/assetgen/ProjectAssets.h"

namespace {

using assetgen::Colour;
using assetgen::PictureRecipe;
using assetgen::Style;
using assettests::kBundleDir;
using assettests::projectManifest;

/// A frame as the game gets it from its sheet: straight-alpha RGBA rows.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
    bool opaque(int x, int y) const { return at(x, y)[3] >= 250; }
};

/// Every frame of a sheet, cut out of the sheet's picture where its property list places it.
std::map<std::string, FramePixels> framesOfSheet(const std::string& sheet) {
    std::map<std::string, FramePixels> frames;
    const auto list = platform::PropertyList::readFile(kBundleDir / (sheet + ".plist"));
    if (!list) return frames;
    std::ifstream in(kBundleDir / (*list)["metadata"]["textureFileName"].asString(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto texture = platform::decodePng(bytes);
    if (!texture) return frames;
    for (const auto& [name, entry] : (*list)["frames"].asDictionary()) {
        const auto rect = platform::CGRectFromString(entry["frame"].asString());
        FramePixels frame{int(rect.size.width), int(rect.size.height), {}};
        for (int y = 0; y < frame.height; ++y) {
            const std::uint8_t* row =
                texture->rgba.get() +
                (std::size_t(rect.origin.y + y) * texture->width + std::size_t(rect.origin.x)) * 4;
            frame.rgba.insert(frame.rgba.end(), row, row + std::size_t(frame.width) * 4);
        }
        frames.emplace(name, std::move(frame));
    }
    return frames;
}

/// Hue in degrees, saturation and value of a colour given in 0..1.
struct Hsv {
    double hue, saturation, value;
};

Hsv hsvOf(double r, double g, double b) {
    const double high = std::max({r, g, b}), low = std::min({r, g, b}), range = high - low;
    double hue = 0;
    if (range > 0) {
        if (high == r)
            hue = 60 * std::fmod((g - b) / range + 6, 6.0);
        else if (high == g)
            hue = 60 * ((b - r) / range + 2);
        else
            hue = 60 * ((r - g) / range + 4);
    }
    return {hue, high > 0 ? range / high : 0, high};
}

double hueDistance(double a, double b) {
    const double d = std::abs(a - b);
    return std::min(d, 360 - d);
}

/// The hues of the coloured balls, as the manifest gives them (the grey ball has none).
std::vector<double> ballHues() {
    std::vector<double> hues;
    for (const auto& sheet : projectManifest().sheets) {
        for (const auto& frame : sheet.frames) {
            const Hsv hsv = hsvOf(frame.colour.r, frame.colour.g, frame.colour.b);
            if (frame.style != Style::Ball || hsv.saturation < 0.3) continue;
            if (std::none_of(hues.begin(), hues.end(), [&](double h) { return hueDistance(h, hsv.hue) < 1; }))
                hues.push_back(hsv.hue);
        }
    }
    return hues;
}

/// A pixel a player would read as a ball's colour: strong, not dark, and within 15 degrees of a
/// ball's hue.
bool inBallColour(const std::uint8_t* pixel, const std::vector<double>& hues) {
    const Hsv hsv = hsvOf(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0);
    if (pixel[3] < 128 || hsv.saturation < 0.5 || hsv.value < 0.35) return false;
    return std::any_of(hues.begin(), hues.end(), [&](double h) { return hueDistance(h, hsv.hue) <= 15; });
}

/// What a level shows besides its balls, amphoras, gems and the controls laid over it: platforms,
/// walls, chains and ropes, the figures and props.
bool isScenery(Style style) {
    switch (style) {
        case Style::Ball:
        case Style::Vessel:
        case Style::Gem:
        case Style::Button:
        case Style::Pressed:
        case Style::Panel:
        case Style::Text:
        case Style::Anim:
        case Style::Arrow:
        case Style::Background:
        case Style::Scene:
        case Style::Room:
        case Style::LockedRoom:
        case Style::Digits:
        case Style::Glow:
        case Style::Fill:
        case Style::Shade:
        case Style::Padlock:
        case Style::Monkey:
        case Style::Hand:
            return false;
        default:
            return true;
    }
}

/// Colour tells a player what is a ball: the levels' scenery is wood, stone, rope and bronze, and
/// never mostly in a ball's colour (the menu's and the map's sheets are not played on).
TEST(LevelArt, SceneryOfTheLevelsIsNeverInABallsColour) {
    const auto hues = ballHues();
    ASSERT_EQ(hues.size(), 4u);
    int checked = 0;
    for (const auto& sheet : projectManifest().sheets) {
        if (sheet.name == "MenuSheet" || sheet.name == "LevelMapSheet") continue;
        const auto frames = framesOfSheet(sheet.name);
        for (const PictureRecipe& recipe : sheet.frames) {
            if (!isScenery(recipe.style)) continue;
            const auto found = frames.find(recipe.name);
            ASSERT_NE(found, frames.end()) << recipe.name;
            const FramePixels& frame = found->second;
            int visible = 0, ballColoured = 0;
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    visible += frame.at(x, y)[3] >= 128;
                    ballColoured += inBallColour(frame.at(x, y), hues);
                }
            }
            ++checked;
            EXPECT_LE(ballColoured, visible / 10) << sheet.name << "/" << recipe.name << ": " << ballColoured
                                                  << " of " << visible << " pixels in a ball's colour";
        }
    }
    EXPECT_GT(checked, 100);
}

/// The runs of opaque pixels along a row of a frame, as [first, last] columns.
std::vector<std::pair<int, int>> opaqueRuns(const FramePixels& frame, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < frame.width; ++x) {
        if (!frame.opaque(x, y)) continue;
        if (runs.empty() || runs.back().second != x - 1) runs.emplace_back(x, x);
        runs.back().second = x;
    }
    return runs;
}

/// An amphora reads as one at a glance: a body wider than its neck, a handle each side of the neck
/// with air between, no hole through its belly, and its ball's colour over most of it.
TEST(LevelArt, AmphorasHaveANeckTwoHandlesAndAnOpaqueBodyInTheirBallsColour) {
    int amphoras = 0;
    for (const auto& sheet : projectManifest().sheets) {
        if (std::none_of(sheet.frames.begin(), sheet.frames.end(),
                         [](const PictureRecipe& frame) { return frame.style == Style::Vessel; }))
            continue;
        const auto frames = framesOfSheet(sheet.name);
        for (const PictureRecipe& recipe : sheet.frames) {
            if (recipe.style != Style::Vessel) continue;
            SCOPED_TRACE(recipe.name);
            ++amphoras;
            const FramePixels& frame = frames.at(recipe.name);
            const int h = frame.height, w = frame.width;
            // The belly: every pixel of its middle opaque.
            int holes = 0;
            for (int y = h * 45 / 100; y < h * 85 / 100; ++y) {
                for (int x = w * 3 / 10; x < w * 7 / 10; ++x) holes += !frame.opaque(x, y);
            }
            EXPECT_EQ(holes, 0);
            // The neck, in the upper quarter: solid, narrower than the belly, with a handle each side
            // and air between.
            int widest = 0;
            for (int y = 0; y < h; ++y) {
                const auto runs = opaqueRuns(frame, y);
                if (!runs.empty()) widest = std::max(widest, runs.back().second - runs.front().first + 1);
            }
            bool neckAndHandles = false;
            for (int y = h / 20; y < h / 4 && !neckAndHandles; ++y) {
                const auto runs = opaqueRuns(frame, y);
                for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
                    const auto [first, last] = runs[i];
                    neckAndHandles = neckAndHandles || (first <= w / 2 && last >= w / 2 &&
                                                        (last - first + 1) * 10 < widest * 7);
                }
            }
            EXPECT_TRUE(neckAndHandles);
            // Its colour: most of what shows is in its ball's hue.
            const Hsv ball = hsvOf(recipe.colour.r, recipe.colour.g, recipe.colour.b);
            int visible = 0, coloured = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (!frame.opaque(x, y)) continue;
                    ++visible;
                    const auto* p = frame.at(x, y);
                    const Hsv hsv = hsvOf(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
                    coloured += hsv.saturation >= 0.4 && hueDistance(hsv.hue, ball.hue) <= 15;
                }
            }
            EXPECT_GE(coloured * 2, visible) << coloured << " of " << visible << " pixels in its colour";
        }
    }
    EXPECT_EQ(amphoras, 4);
}

}  // namespace
