/*
 * Tests path resolution against a bundle held in a temporary folder. For the current content scale
 * and device idiom, fullPathFromRelativePath picks a "-hd" or "-ipad" variant of a file if one
 * exists, with the suffix placed before the extension or appended when there is none.
 * ccRemoveHDSuffixFromFile strips a trailing "-hd" at scale 2. The fixture points the bundle at
 * its folder. setDevice sets the global scale and a copy of the saved device profile with only the
 * idiom changed. TearDown puts back scale 1, the saved device and an empty bundle path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Device.h"
#include "platform/foundation/FileLocations.h"
#include "tests/support/Expect.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using platform::UserInterfaceIdiom;

// Each test gets a bundle of its own and puts the scale, device and bundle back afterwards.
class CCFileUtilsTest : public testing::Test {
protected:
    void SetUp() override { platform::FileLocations::setBundlePath(bundle_.path().string()); }
    void TearDown() override {
        __ccContentScaleFactor = 1;
        platform::Device::setCurrent(savedDevice_);
        platform::FileLocations::setBundlePath("");
    }
    void setDevice(float scale, UserInterfaceIdiom idiom) {
        __ccContentScaleFactor = scale;
        platform::DeviceProfile profile = savedDevice_;
        profile.idiom = idiom;
        platform::Device::setCurrent(profile);
    }
    std::string inBundle(const std::string& name) const { return (bundle_.path() / name).string(); }

    testsupport::TempFolder bundle_;
    // Captured when the fixture is built, before SetUp or any test changes the device.
    const platform::DeviceProfile savedDevice_ = platform::Device::current();
};

TEST_F(CCFileUtilsTest, ChoosesTheDeviceVariant) {
    // The files are written empty; only their names need to exist for the variant to be chosen.
    for (const char* name :
         {"bg.png", "bg-hd.png", "plain.png", "sheet.pvr.ccz", "sheet-hd.pvr.ccz", "data.gz", "data-hd.gz",
          "menu.plist", "menu-ipad.plist", "both.png", "both-hd.png", "both-ipad.png", "ui/button.png",
          "ui/button-ipad.png", "back-hdr.png", "back-hdr-hd.png", "README", "README-hd"})
        bundle_.write(name, {});
    // At scale 2 on a pad, "-hd" wins over "-ipad" when both exist (both.png); "-ipad" is used
    // when no "-hd" file exists (menu.plist) or at scale 1. On a phone at scale 1 the plain name
    // is kept.
    const struct {
        float scale;
        UserInterfaceIdiom idiom;
        const char* name;
        const char* expected;
    } cases[] = {
        {2, UserInterfaceIdiom::Phone, "bg.png", "bg-hd.png"},
        {2, UserInterfaceIdiom::Phone, "plain.png", "plain.png"},
        {2, UserInterfaceIdiom::Phone, "bg-hd.png", "bg-hd.png"},
        {1, UserInterfaceIdiom::Phone, "bg.png", "bg.png"},
        {2, UserInterfaceIdiom::Phone, "sheet.pvr.ccz", "sheet-hd.pvr.ccz"},
        // A compressed file without an inner extension keeps a single dot.
        {2, UserInterfaceIdiom::Phone, "data.gz", "data-hd.gz"},
        {2, UserInterfaceIdiom::Phone, "README", "README-hd"},
        // "-hd" inside a name is not the suffix.
        {2, UserInterfaceIdiom::Phone, "back-hdr.png", "back-hdr-hd.png"},
        {1, UserInterfaceIdiom::Pad, "menu.plist", "menu-ipad.plist"},
        {1, UserInterfaceIdiom::Pad, "menu-ipad.plist", "menu-ipad.plist"},
        {1, UserInterfaceIdiom::Phone, "menu.plist", "menu.plist"},
        {2, UserInterfaceIdiom::Pad, "menu.plist", "menu-ipad.plist"},
        {2, UserInterfaceIdiom::Pad, "both.png", "both-hd.png"},
        {1, UserInterfaceIdiom::Pad, "both.png", "both-ipad.png"},
        {1, UserInterfaceIdiom::Pad, "ui/button.png", "ui/button-ipad.png"},
    };
    for (const auto& c : cases) {
        setDevice(c.scale, c.idiom);
        EXPECT_EQ(inBundle(c.expected), CCFileUtils::fullPathFromRelativePath(c.name))
            << c.name << " at scale " << c.scale << ", idiom " << int(c.idiom);
    }
}

TEST_F(CCFileUtilsTest, KeepsAbsoluteAndUnknownPaths) {
    setDevice(1, UserInterfaceIdiom::Pad);
    // An absolute path inside the bundle still gets its "-ipad" variant.
    const std::string outside = bundle_.write("outside/art.png", {});
    bundle_.write("outside/art-ipad.png", {});
    EXPECT_EQ(inBundle("outside/art-ipad.png"), CCFileUtils::fullPathFromRelativePath(outside));
    // Names not found in the bundle come back unchanged, relative or absolute.
    EXPECT_EQ("missing.png", CCFileUtils::fullPathFromRelativePath("missing.png"));
    EXPECT_EQ("/no/such/file.png", CCFileUtils::fullPathFromRelativePath("/no/such/file.png"));
}

TEST_F(CCFileUtilsTest, RefusesAnEmptyPath) {
    EXPECT_ASSERTION(CCFileUtils::fullPathFromRelativePath(""), "CCFileUtils: Invalid path");
}

TEST_F(CCFileUtilsTest, RemovesOnlyTheHDSuffix) {
    const struct {
        float scale;
        const char* path;
        const char* expected;
    } cases[] = {
        {2, "a/b-hd.png", "a/b.png"},
        {1, "a/b-hd.png", "a/b-hd.png"},
        {2, "back-hdr-hd.png", "back-hdr.png"},
        {2, "back-hdr.png", "back-hdr.png"},
        {2, "sheet-hd.pvr.ccz", "sheet.pvr.ccz"},
        {2, "data-hd.gz", "data.gz"},
        {2, "a-hd/b.png", "a-hd/b.png"},
        {2, "README-hd", "README"},
    };
    for (const auto& c : cases) {
        // Only the scale matters for stripping, so it is set directly rather than through
        // setDevice.
        __ccContentScaleFactor = c.scale;
        EXPECT_EQ(c.expected, ccRemoveHDSuffixFromFile(c.path)) << c.path << " at scale " << c.scale;
    }
}

}  // namespace
}  // namespace nimbrel2d
