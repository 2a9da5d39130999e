#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Ref.h"
#include "tests/support/ScopedBundlePath.h"
#include "tests/support/SolidPng.h"
#include "tests/support/TempFolder.h"
#include "tools/assetgen/ZipWriter.h"

namespace themetest {

/// Archive entries: a name ending in "/" is a folder.
using Entries = std::vector<std::pair<std::string, std::string>>;

/// A bundle folder and a documents folder of the test's own; the theme store is released after.
class ThemeTest : public testing::Test {
protected:
    ThemeTest() : previousDocuments_(platform::FileLocations::documentsPath()) {
        platform::FileLocations::setDocumentsPath(documents_.path().string());
    }
    ~ThemeTest() override {
        quillet::CCTheming::releaseSharedInstance();
        platform::FileLocations::setDocumentsPath(previousDocuments_);
    }

    /// Writes "<theme>.quillettheme" into the bundle; returns its path.
    std::string writeArchive(const std::string& theme, const Entries& entries) const {
        const auto path = bundle_.path() / (theme + ".quillettheme");
        assetgen::ZipWriter zip(path);
        for (const auto& [name, bytes] : entries) zip.addFile(name, bytes);
        zip.close();
        return path.string();
    }
    /// A theme of one folder holding `more` (names inside the folder) and, unless `more` brings its
    /// own, a plain master skin: an archive holds each name once.
    std::string writeTheme(const std::string& theme, const Entries& more = {}) const {
        Entries entries{{theme + "/", ""}};
        const bool ownMaster = std::any_of(more.begin(), more.end(),
                                           [](const auto& entry) { return entry.first == "master.ctd"; });
        if (!ownMaster)
            entries.emplace_back(theme + "/master.ctd", R"({"tablegroupheaderheight":30,"items":[]})");
        for (const auto& [name, bytes] : more) entries.emplace_back(theme + "/" + name, bytes);
        return writeArchive(theme, entries);
    }
    /// Writes a theme of `more` and makes it current.
    void useTheme(const std::string& theme, const Entries& more) {
        writeTheme(theme, more);
        ASSERT_EQ(theming().setCurrentTheme(theme), theme);
    }
    static std::string solidPng(unsigned width, unsigned height, std::uint8_t red, std::uint8_t green,
                                std::uint8_t blue, std::uint8_t alpha = 255) {
        return testsupport::solidPng(width, height, red, green, blue, alpha);
    }
    static quillet::CCTheming& theming() { return *quillet::CCTheming::sharedInstance(); }
    std::string themeFolder(const std::string& theme) const {
        return (documents_.path() / "quillet_themes" / theme).string();
    }

    testsupport::TempFolder bundle_, documents_;

private:
    testsupport::ScopedBundlePath bundlePath_{bundle_.path().string()};
    std::string previousDocuments_;
};

}  // namespace themetest
