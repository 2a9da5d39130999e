#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/tools/assetgen/ProjectAssets.h"

namespace {

/// The resource names a source text asks for, each as a pattern over whole names. A string literal
/// ending in a resource extension stands for itself; printf and format placeholders in it ("%d",
/// "%@", "{}") stand for any text; a literal joined with '+' to an expression before it (after it)
/// may have anything before (after) it.
std::vector<std::string> namePatterns(const std::string& source) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*\.(?:png|jpg|plist|mp3|wav|ttf))")re");
    static const std::regex placeholder(R"re(%[0-9]*[a-zA-Z@]|\{[^}]*\})re");
    static const std::regex special(R"re([.^$|()\[\]*+?\\])re");
    auto joined = [&](std::size_t at, int direction) {
        for (auto i = std::ptrdiff_t(at); i >= 0 && std::size_t(i) < source.size(); i += direction) {
            if (source[i] != ' ' && source[i] != '\t' && source[i] != '\n') return source[i] == '+';
        }
        return false;
    };
    std::vector<std::string> patterns;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator();
         ++it) {
        const auto& match = *it;
        const auto begin = std::size_t(match.position(0));
        const auto end = begin + std::size_t(match.length(0));
        std::string pattern = std::regex_replace(match[1].str(), special, R"(\$&)");
        pattern = std::regex_replace(pattern, placeholder, ".+");
        if (begin > 0 && joined(begin - 1, -1)) pattern = ".+" + pattern;
        if (joined(end, 1)) pattern += ".+";
        patterns.push_back(pattern);
    }
    return patterns;
}

bool anyResourceMatches(const std::string& pattern) {
    const std::regex whole(pattern);
    for (const auto& name : assettests::resourceNames()) {
        if (std::regex_match(name, whole)) return true;
    }
    return false;
}

TEST(SourceNames, LiteralsBecomePatternsOverWholeNames) {
    const struct {
        const char* source;
        std::vector<std::string> patterns;
    } cases[] = {
        {R"(sprite("PanelMistake.png");)", {R"(PanelMistake\.png)"}},
        {R"(play("Cut"); music("RomeMusic.mp3", true);)", {R"(RomeMusic\.mp3)"}},
        {R"(format("cannon%d.png", i); format("Vantoral_%@_%dpx.png"))",
         {R"(cannon.+\.png)", R"(Vantoral_.+_.+px\.png)"}},
        {R"(std::format("{}Background.jpg", stem))", {R"(.+Background\.jpg)"}},
        {R"(stem +  "Background.jpg"; "Torch1.png"; name + "Animation.plist" )",
         {R"(.+Background\.jpg)", R"(Torch1\.png)", R"(.+Animation\.plist)"}},
        {R"("Room" + civ + "Background.png")", {R"(.+Background\.png)"}},
        {R"("Diamond" + std::to_string(n) + ".png")", {R"(.+\.png)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(namePatterns(c.source), c.patterns) << c.source;
}

TEST(SourceNames, PatternsFindOnlyNamesTheManifestsList) {
    EXPECT_TRUE(anyResourceMatches(R"(cannon.+\.png)"));
    EXPECT_TRUE(anyResourceMatches(R"(.+GraphicsSheet\.plist)"));
    EXPECT_FALSE(anyResourceMatches(R"(Cannon1\.png)"));  // the cannon's frames are lower case
    EXPECT_FALSE(anyResourceMatches(R"(NoSuchFrame\.png)"));
}

/// Every resource name a game source names has art, a sound or a file in the manifests, so a new
/// name without one fails here rather than stopping the game when the sprite is made.
TEST(SourceNames, EveryNameTheGameAsksForIsInTheManifests) {
    const auto classes = assettests::kSourceDir / "Classes";
    if (!std::filesystem::exists(classes)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(classes)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        const std::string source{std::istreambuf_iterator<char>(in), {}};
        for (const auto& pattern : namePatterns(source)) {
            EXPECT_TRUE(anyResourceMatches(pattern))
                << entry.path().lexically_relative(assettests::kSourceDir) << " asks for " << pattern
                << ", which no manifest lists";
        }
    }
}

}  // namespace
