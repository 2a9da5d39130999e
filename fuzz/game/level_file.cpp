// Any bytes as the level file build a level (or only its background) without a crash, a leak or
// an out-of-bounds access, and the built world steps. A file naming a scripted level is built as
// that level, so its script runs on whatever bodies the file gives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelsParser.h"
#include "fuzz/nimbrel2d/GLContext.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "platform/graphics/Image.h"
#include "tests/Classes/RecordingHost.h"

namespace {

/// A bundle folder of its own, white images under the chain and background names and frames under
/// the names the seeds use.
std::filesystem::path setUpBundle() {
    std::string pattern = (std::filesystem::temp_directory_path() / "level_file.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    platform::FileLocations::setBundlePath(pattern);
    static const std::vector<std::uint8_t> white(4 * 4 * 4, 0xFF);
    auto* textures = nimbrel2d::CCTextureCache::sharedTextureCache();
    nimbrel2d::CCTexture2D* texture = nullptr;
    for (const char* name : {"chain.png", "metal.png", "rope.png", "RomeLevel3Background.jpg"}) {
        texture = textures->addCGImage(
            platform::Image::imageWithBitmap(white.data(), 4, 4, platform::BitmapLayout::PremultipliedRGBA),
            name);
    }
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    std::vector<std::string> names = {"Box.png", "Ball.png", "Tree.png", "TutorialText3.png"};
    // The game objects' own pictures.
    names.insert(names.end(), {"cannon1.png", "Diamond1.png", "Trampoline1.png", "CrossbowHitPart.png",
                               "Vantoral_red_30px.png", "Vantoral_red_90px.png"});
    // The bonus scripts' buttons, candle flame and skyrocket (without their later frames, the
    // rocket's animations take no time: it bursts within the second played).
    names.insert(names.end(), {"Button1_Empty.png", "Button1_Empty_Pressed.png", "ButtonLeftRightSign.png",
                               "ButtonLeftRightSign_Pressed.png", "CandleFire1.png", "Skyrocket1.png"});
    for (int i = 1; i <= 20; ++i) names.push_back("Branch" + std::to_string(i) + ".png");
    for (const std::string& name : names) {
        frames->addSpriteFrame(
            nimbrel2d::CCSpriteFrame::frameWithTexture(texture, platform::CGRectMake(0, 0, 4, 4)), name);
    }
    return pattern;
}

/// The stem of the first scripted level the file names, or the unscripted third level of Rome.
std::string stemToBuild(std::string_view file) {
    constexpr std::string_view kSmallScreen = "_480";
    for (const auto& [name, makeScript] : vantorals::LevelsParser::levelScripts()) {
        if (file.find("\"" + name + "\"") == std::string_view::npos) continue;
        return name.ends_with(kSmallScreen) ? name.substr(0, name.size() - kSmallScreen.size()) : name;
    }
    return "RomeLevel3";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::makeGLContextCurrent();
    static const std::filesystem::path bundle = setUpBundle();
    static vantorals::test::RecordingHost host;
    {
        std::ofstream file(bundle / "Levels.xml", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::AutoreleasePool pool;
    const std::string stem = stemToBuild({reinterpret_cast<const char*>(data), size});
    host.build = [stem](vantorals::GameLevel& level) {
        return vantorals::LevelsParser::parseLevelWithStem(level, stem);
    };
    {
        platform::Ref<vantorals::GameLevel> level = vantorals::GameLevel::node();
        for (int frame = 0; frame < 3; ++frame) level->updateBox2DWorld(1.0f / 60);
        // A second of play: the objects' own updates, timers and actions run with the world.
        level->onEnter();
        for (int frame = 0; frame < 60; ++frame) nimbrel2d::CCScheduler::sharedScheduler()->tick(1.0f / 60);
        level->onExit();
        level->cleanup();
        vantorals::GameLevel::releaseSharedLevelPointer();
    }
    return 0;
}
