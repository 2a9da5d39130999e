/*
 * Checks the project's level file against the asset manifests and against the narrow XML the
 * game's level reader accepts. levelFile() reads the whole file as text. levels() splits it with
 * two regular expressions into levels in document order, each holding the tags that follow its
 * opening tag. The tests then check that the syntax stays within that subset, that the Rome levels
 * come in play order, that every picture a level names is listed, that each coloured ball has an
 * amphora of its colour, and that scripted levels name the bodies their scripts use. Each call to
 * levels() reads and parses the file again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "tests/tools/assetgen/ProjectAssets.h"

namespace {

using assettests::resourceNames;

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;

    // A missing key reads as an empty string, so the checks below test for an absent attribute
    // with empty() instead of looking it up in the map.
    std::string operator[](const std::string& key) const {
        const auto found = attributes.find(key);
        return found == attributes.end() ? "" : found->second;
    }
};

struct Level {
    std::string name;
    std::vector<Element> elements;

    // The pointers point into elements, so they stay valid only while this Level lives and its
    // vector is not changed.
    std::vector<const Element*> all(const std::string& kind) const {
        std::vector<const Element*> result;
        for (const auto& element : elements) {
            if (element.name == kind) result.push_back(&element);
        }
        return result;
    }
};

// If the file cannot be opened, the stream reads nothing, the result is an empty string and
// levels() finds no levels.
std::string levelFile() {
    std::ifstream in(assettests::kSourceDir / "assets" / "Levels.xml");
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The levels of the file in document order, each with the elements inside it.
std::vector<Level> levels() {
    // Group 1 is the slash of a closing tag, group 2 the tag name, and group 3 everything up to
    // '>'. For example, <amphora x="330" color="red"/> gives the name amphora and the body `
    // x="330" color="red"/`.
    static const std::regex tag(R"re(<(/?)([A-Za-z]+)([^>]*)>)re");
    static const std::regex attribute(R"re(([A-Za-z0-9]+)="([^"]*)")re");
    const auto text = levelFile();
    std::vector<Level> result;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        const auto& match = *it;
        // Closing tags are skipped, so nesting is flattened: tags inside a nested element become
        // siblings in the current level.
        if (match[1] == "/") continue;
        Element element{match[2], {}};
        const auto body = match[3].str();
        for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator();
             ++a) {
            // If an attribute is repeated, the later value overwrites the earlier one.
            element.attributes[(*a)[1]] = (*a)[2];
        }
        // Each level tag starts a new Level named by its name attribute. Tags before the first
        // level tag have no level to join and are dropped.
        if (element.name == "level") {
            result.push_back({element["name"], {}});
        } else if (!result.empty()) {
            result.back().elements.push_back(std::move(element));
        }
    }
    return result;
}

bool listed(const std::string& name) { return resourceNames().contains(name); }

/// The level reader takes exactly one space after an element's name, only quoted values, and no
/// entities or character data sections; anything else silently loses attributes.
TEST(LevelFile, KeepsToWhatTheLevelReaderUnderstands) {
    const auto text = levelFile();
    // Matches a tag name followed by two whitespace characters, or by a tab, carriage return or
    // newline.
    EXPECT_FALSE(std::regex_search(text, std::regex(R"re(<[A-Za-z]+(\s\s|[\t\r\n]))re")))
        << "blank after a name";
    // Matches any '=' not directly followed by a double quote, anywhere in the text, including
    // outside tags.
    EXPECT_FALSE(std::regex_search(text, std::regex(R"re(=[^"])re"))) << "unquoted value";
    EXPECT_EQ(text.find('&'), std::string::npos) << "entity";
    EXPECT_EQ(text.find("<![CDATA["), std::string::npos);
    // Equal counts of '<' and '>' give a rough check that no tag is cut short.
    EXPECT_EQ(std::count(text.begin(), text.end(), '<'), std::count(text.begin(), text.end(), '>'));
}

TEST(LevelFile, FirstRomeLevelsAreThereInPlayOrder) {
    // The level numbers of "Rome" in the order the civilization room plays them.
    const std::vector<int> playOrder = {1,  2,  3,  4, 6,  5,  21, 8,  9,  22,
                                        12, 23, 11, 7, 10, 17, 15, 13, 16, 14};
    // Rome levels are collected in file order. There must be at least three, and no more than the
    // play order lists.
    std::vector<std::string> rome;
    for (const auto& level : levels()) {
        if (level.name.starts_with("Rome")) rome.push_back(level.name);
    }
    ASSERT_GE(rome.size(), 3u);
    ASSERT_LE(rome.size(), playOrder.size());
    for (std::size_t i = 0; i < rome.size(); ++i) {
        // For example, the seventh Rome level must be named RomeLevel21_480.
        EXPECT_EQ(rome[i], "RomeLevel" + std::to_string(playOrder[i]) + "_480");
    }
}

/// Every sprite, background and chain a level asks for exists: a missing frame stops the game.
TEST(LevelFile, EveryPictureALevelUsesIsInTheManifests) {
    for (const auto& level : levels()) {
        SCOPED_TRACE(level.name);
        // "RomeLevel2_480" loses its four-character suffix, so the level needs
        // "RomeLevel2Background.jpg".
        const auto stem =
            level.name.ends_with("_480") ? level.name.substr(0, level.name.size() - 4) : level.name;
        EXPECT_TRUE(listed(stem + "Background.jpg"));
        for (const auto& element : level.elements) {
            const auto& kind = element.name;
            // userData is checked on every kind of element, not only images.
            if (!element["userData"].empty()) {
                EXPECT_TRUE(listed(element["userData"])) << element["userData"];
            }
            if (kind == "image") {
                EXPECT_TRUE(listed(element["fileName"])) << element["fileName"];
                EXPECT_FALSE(element["scaleX"].empty() || element["scaleY"].empty()) << "invisible image";
                if (element["type"] == "Anim") {
                    const auto& file = element["fileName"];
                    // The last five characters are dropped: "Torch1.png" has 10, leaves "Torch",
                    // and needs "TorchAnimation.plist".
                    EXPECT_TRUE(listed(file.substr(0, file.size() - 5) + "Animation.plist")) << file;
                }
            }
            if (kind == "vantoral") {
                // The width is parsed as a float, truncated and capped at 90. A red ball of width
                // "44" needs "Vantoral_red_44px.png"; one of width "120" needs the 90px frame.
                const int width = std::min(int(std::stof(element["width"])), 90);
                const auto frame = "Vantoral_" + element["color"] + "_" + std::to_string(width) + "px.png";
                EXPECT_TRUE(listed(frame)) << frame;
            }
            // A distanceJoint keeps its chain kind in type, while a crossbow and a catapult keep
            // it in ropeType.
            const auto chain = kind == "distanceJoint" ? element["type"] : element["ropeType"];
            if (kind == "distanceJoint" || kind == "crossbow" || kind == "catapult") {
                EXPECT_TRUE(chain == "chain" || chain == "rope" || chain == "metal") << chain;
                EXPECT_TRUE(listed(chain + ".png")) << chain;
            }
        }
    }
}

/// Every coloured ball has an amphora of its colour to land in; grey balls need none.
TEST(LevelFile, EveryColouredBallHasItsAmphora) {
    for (const auto& level : levels()) {
        SCOPED_TRACE(level.name);
        std::set<std::string> amphoras;
        // The amphora colours present in this level, one entry per colour.
        for (const auto* amphora : level.all("amphora")) amphoras.insert((*amphora)["color"]);
        int coloured = 0;
        for (const auto* ball : level.all("vantoral")) {
            if ((*ball)["color"] == "grey") continue;
            ++coloured;
            EXPECT_TRUE(amphoras.contains((*ball)["color"])) << (*ball)["color"];
        }
        // The count covers only non-grey balls, so a level with only grey balls fails here.
        EXPECT_GT(coloured, 0) << "a level without coloured balls is won at once";
    }
}

/// Level scripts look their bodies up by name and do not check what they get.
TEST(LevelFile, ScriptedLevelsNameTheBodiesTheirScriptsUse) {
    // Maps a level name to the body names its script looks up. Levels missing from the map are
    // skipped at the find below.
    const std::map<std::string, std::vector<std::string>> scriptBodies = {
        {"RomeLevel2_480", {"greenBallDetector", "bigGreyBallDetector", "smallGreyBallDetector"}},
    };
    for (const auto& level : levels()) {
        std::set<std::string> names;
        // Elements without a name attribute add an empty string to the set.
        for (const auto& element : level.elements) names.insert(element["name"]);
        const auto needed = scriptBodies.find(level.name);
        if (needed == scriptBodies.end()) continue;
        for (const auto& body : needed->second)
            EXPECT_TRUE(names.contains(body)) << level.name << ": " << body;
    }
    // The first tutorial fades its hints once no joint is left, so every joint there must be cuttable.
    for (const auto& level : levels()) {
        // Only RomeLevel1_480 is checked: it must have no revolute joint and no distance joint
        // with cutProhibition set to "true".
        if (level.name != "RomeLevel1_480") continue;
        EXPECT_TRUE(level.all("revoluteJoint").empty());
        for (const auto* joint : level.all("distanceJoint")) EXPECT_NE((*joint)["cutProhibition"], "true");
    }
}

}  // namespace
