/*
 * Checks CCConfiguration's static helpers and the singleton read from a live headless GL context.
 * versionFromString packs up to four dot-separated numbers, one byte each, from the high byte
 * down. extensionListContains matches only a whole space-separated name. The GL tests read the
 * capabilities this context reports and show that a second instance fails the singleton assertion.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "tests/support/Expect.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d {
namespace {

TEST(CCConfigurationVersion, PacksOneBytePerComponent) {
    struct Case {
        const char* version;
        unsigned packed;
    };
    // "4.2.1" packs 4 into bits 24-31, 2 into 16-23 and 1 into 8-15. A non-number part such as "x"
    // adds nothing, and parts past the fourth have no byte left, so they leave 0x01020304
    // unchanged.
    const Case cases[] = {
        {"4.3", 4u << 24 | 3u << 16},
        {"3.2", 3u << 24 | 2u << 16},
        {"4.2.1", 4u << 24 | 2u << 16 | 1u << 8},
        {"4", 4u << 24},
        {"1.2.3.4", 0x01020304u},
        {"1.2.3.4.5", 0x01020304u},  // no room for a fifth component
        {"1.2.3.4.5.6", 0x01020304u},
        {"10.0", 0x0A000000u},
        {"4.x", 4u << 24},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, CCConfiguration::versionFromString(c.version)) << '"' << c.version << '"';
}

TEST(CCConfigurationExtensions, MatchWholeNamesOnly) {
    const std::string list =
        "GL_OES_point_sprite GL_IMG_texture_compression_pvrtc GL_EXT_discard_framebuffer ";
    struct Case {
        const char* name;
        bool found;
    };
    // A name matches only whole, between spaces or at the ends of the list, and only with the same
    // case. An empty name, or an empty list, finds nothing.
    const Case cases[] = {
        {"GL_IMG_texture_compression_pvrtc", true},
        {"GL_OES_point_sprite", true},                                    // first
        {"GL_EXT_discard_framebuffer", true},                             // last, before the trailing space
        {"GL_IMG_texture", false},                                        // a prefix
        {"texture_compression_pvrtc", false},                             // a suffix
        {"GL_OES_point_sprite GL_IMG_texture_compression_pvrtc", false},  // two names
        {"gl_oes_point_sprite", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, CCConfiguration::extensionListContains(list, c.name)) << '"' << c.name << '"';
    EXPECT_FALSE(CCConfiguration::extensionListContains("", "GL_OES_point_sprite"));
}

using CCConfigurationGL = testsupport::HeadlessGLTest;

TEST_F(CCConfigurationGL, ReadsTheCurrentGL) {
    CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    ASSERT_NE(nullptr, configuration);
    EXPECT_EQ(configuration, CCConfiguration::sharedConfiguration());
    // Mesa's GLES 1.1 offers discard but none of the IMG or APPLE texture extensions.
    EXPECT_TRUE(configuration->supportsDiscardFramebuffer());
    EXPECT_FALSE(configuration->supportsPVRTC());
    EXPECT_FALSE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->supportsBGRA8888());
    EXPECT_TRUE(configuration->checkForGLExtension("GL_OES_framebuffer_object"));
    // Point sprites sized per point, up to 255 pixels on Mesa.
    EXPECT_TRUE(configuration->supportsPointSprite());
    EXPECT_TRUE(configuration->supportsPointSizeArray());
    EXPECT_FLOAT_EQ(255, configuration->maxPointSize());
    EXPECT_FALSE(configuration->checkForGLExtension("GL_OES_framebuffer"));
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    EXPECT_EQ(maxTextureSize, configuration->maxTextureSize());
    EXPECT_GE(configuration->maxModelviewStackDepth(), 16);
    // 0x04020000 is "4.2" in the packing tested above.
    EXPECT_EQ(0x04020000u, configuration->OSVersion());
    // The sample-count query this GL would reject was not made.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(CCConfigurationGL, ASecondInstanceFailsItsAssertion) {
    CCConfiguration::sharedConfiguration();
    // The second instance is built directly, not through sharedConfiguration, so its init finds
    // the singleton already made and asserts.
    auto* second = new CCConfiguration;
    EXPECT_ASSERTION(second->init(), "Attempted to allocate a second instance of a singleton.");
    second->release();
    // After the failed second init, the shared instance is still the first one.
    EXPECT_NE(second, CCConfiguration::sharedConfiguration());
}

}  // namespace
}  // namespace nimbrel2d
