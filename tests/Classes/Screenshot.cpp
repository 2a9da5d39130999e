#include "tests/Classes/Screenshot.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <filesystem>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "tests/support/BuildPaths.h"

namespace vantorals::test {

testsupport::Pixels readScreenshot(unsigned frameBuffer, int width, int height, const std::string& name) {
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer);
    testsupport::Pixels pixels = testsupport::readFramebuffer(width, height);
    std::vector<std::uint8_t> rows;
    rows.reserve(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const testsupport::RGBA p = pixels.atView(x, y);
            rows.insert(rows.end(), {p.r, p.g, p.b, 255});
        }
    }
    platform::Ref<platform::Image> image = platform::Image::imageWithBitmap(
        rows.data(), unsigned(width), unsigned(height), platform::BitmapLayout::PremultipliedRGBA);
    const std::filesystem::path folder =
        std::filesystem::path(testsupport::bundleFolder()).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> png = platform::encodePng(*image);
    platform::writeFileAtomically((folder / (name + ".png")).string(),
                                  std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    return pixels;
}

}  // namespace vantorals::test
