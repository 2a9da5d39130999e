#pragma once

#include <map>
#include <optional>
#include <string>

#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/session/CCThemeStore.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace quillet {

/// Error domains of the theme store: unpacking the bundle's archive, and validating the theme.
inline constexpr const char* kQuilletErrorDomain = "Quillet";
inline constexpr const char* kQuilletThemeErrorDomain = "QuilletTheme";

/// The interface's theme, one for the process. A bundle theme is the archive
/// "<theme>.quillettheme", unpacked once into the documents' "quillet_themes" folder (one
/// top-level folder, optionally beside "__MACOSX"); a theme named by an "http://" URL is read
/// from there file by file. Skin descriptions are JSON files "<skin>.ctd", parsed once and kept.
/// Main thread only, except sharedInstance().
class CCTheming : public CCThemeStore {
public:
    static CCTheming* sharedInstance();
    static void releaseSharedInstance();

    // Theme selection and files.
    /// Selects a bundle theme (unpacking it when it is not on disk) or a remote one; answers the
    /// theme in force afterwards, which is the previous one when unpacking failed.
    std::string setCurrentTheme(const std::string& name) override;
    bool validateTheme(const std::string& name, std::string& error) override;
    /// Why the current theme cannot be shown: domain "QuilletTheme", code 2 without a theme,
    /// code 1 without master data.
    bool validateTheme(std::optional<platform::Error>& error);
    /// Unpacks the bundle's archive of `theme` into its theme folder, which is in place only once
    /// the whole archive is unpacked. Errors have domain "Quillet", code 1.
    bool unzipThemeToLocalStore(const std::string& theme, std::optional<platform::Error>& error);
    std::string themeRootPath() const;
    /// The folder holding the files of `theme`, or nullopt when it is not unpacked.
    std::optional<std::string> themePathWithDirectory(const std::string& theme);
    std::optional<std::string> currentThemePath();
    bool isThemeAvailableLocally(const std::string& theme);
    void deleteFilesInFolder(const std::string& path);
    const std::string& currentTheme() const { return _currentTheme; }
    bool deviceIsDoubleResolution();

    // Skins and items. Descriptions stay the store's: a caller that changes one works on a copy.
    const platform::Value* getSkinDescription(const std::string& skin, bool reportErrors = true);
    const platform::Value* getMasterDictionary();
    static const platform::Value* itemForId(const std::string& itemId, const platform::Value* skin);
    static bool itemIsStretchy(const platform::Value* skin);
    static platform::CGRect dimensionsFromItem(const platform::Value& item);

    // Colours: "RRGGBB" or "RRGGBBAA", each pair over 256.0; none is opaque black.
    static platform::Color uiColorFromString(const std::optional<std::string>& text);
    platform::Color getMasterConfigTableBackgroundColour();
    platform::Color getMasterConfigTableHeaderColour();
    int getMasterConfigTableSeparatorStyle();
    platform::Color getMasterConfigTableItemSeparatorColor();
    int getMasterConfigTableHeaderHeight();
    int getMasterConfigScrollIndicatorStyle();
    std::optional<platform::Color> getMasterConfigShortcutColorFromId(const std::string& colorId);

    // Images, relative to the theme, with or without "theme://".
    platform::Ref<platform::Image> getImageFromPath(const std::string& path);
    std::string at2xStringFromPath(const std::string& path) const;

    std::optional<std::string> themeCapsString() override;
    bool shouldAutorotateToInterfaceOrientationStockAnswer(int orientation);

    // The built-in dialogs' screens.
    static platform::Ref<CCUIDescription> uiDescriptionForElement(const platform::Value::Dictionary& element,
                                                                  const std::string& type);
    static platform::Ref<CCUIDescription> uiDescriptionForTwoButtonDialogWithTitle(
        const std::string& title, const std::string& body, const std::string& button1,
        const std::string& button2);
    static platform::Ref<CCUIDescription> uiDescriptionForOneButtonDialogWithTitle(
        const std::string& title, const std::string& body, const std::string& button1);
    static platform::Ref<CCUIDescription> uiDescriptionForSplashDialog();
    static platform::Ref<CCUIDescription> uiDescriptionForPopupWithTitle(const std::string& title,
                                                                         const std::string& body);
    platform::Ref<CCUIDescription> uiDescriptionForFullScreenSplashAsLandscape(bool landscape);
    static platform::Ref<CCUIDescription> uiDescriptionForNoConnection();
    static void addBackButttonBarToUiDescription(CCUIDescription* description);
    /// Leaves the description as it is: a button's badge is drawn from the element's own value
    /// for the button's id, not from an item added here.
    static void addBadgeDescriptionWithValue(const std::string& value, const std::string& buttonId,
                                             CCUIDescription* description);

private:
    CCTheming() = default;
    ~CCTheming() override = default;

    friend class CCSharedInstance<CCTheming>;

    /// The text of a file of the current theme, from disk or from the remote theme.
    std::optional<std::string> readThemeFile(const std::string& relativePath, std::string& source);
    platform::Ref<platform::Image> doGetImageFromPath(const std::string& path);
    /// Replaces the plain file of a "@2x"-only png by a half-size copy (full paths).
    static void resizeThemeImage(const std::string& plainPath, const std::string& at2xPath);
    std::optional<std::string> masterString(const char* key);
    /// The bundle archive's size and modification time as text, kept beside the unpacked theme so
    /// an updated archive of the same name is unpacked again; nullopt without an archive.
    static std::optional<std::string> archiveStamp(const std::string& theme);
    std::string archiveStampPath(const std::string& theme) const;
    /// Forgets what was read from another theme.
    void forgetThemeData();

    const platform::Value* _masterDictionary = nullptr;
    std::string _currentTheme;
    std::optional<std::string> _currentThemePath;
    /// The theme whose folder `_currentThemePath` is.
    std::string _currentThemePathTheme;
    bool _currentThemeIsHttp = false;
    int _deviceIsDoubleResolution = 0;
    std::map<std::string, platform::Value> _skinDescriptionCache;
    std::optional<std::string> _themeCapsCache;
};

}  // namespace quillet
