#pragma once

#include "Quillet/core/session/CCInterfaceHosts.h"

namespace quillet {

/// Makes the library's real screens over the application's first window: the phone's and the
/// tablet's hosts, the pull tab, the session's dialogs and popups.
class CCScreensFactory : public CCInterfaceFactory {
public:
    platform::Ref<CCInterfaceHost> openHost(HostKind kind, const std::optional<std::string>& tabId,
                                            const std::optional<std::string>& urlString,
                                            bool loginRequired) override;
    platform::Ref<CCModalPopup> showPopup(PopupKind kind, CCUIDescription* description,
                                          CCModalPopupObserver* observer) override;
    platform::Ref<CCSessionDialog> showDialog(CCUIDescription* description,
                                              CCSessionDialogDelegate* delegate) override;
    platform::Ref<CCPullTab> showPullTab(const CCPullTabLayout& layout, CCPullTabDelegate* delegate) override;
    /// The library's screens never become the window's delegate here: nothing to clear.
    void releaseTopWindowDelegate() override {}
};

/// The session's screens drawn from the theme store.
class CCThemingInterfaceTheme : public CCInterfaceTheme {
public:
    std::optional<platform::Value> skinDescription(const std::string& path) override;
    platform::Ref<CCUIDescription> popupDescription(const std::string& title,
                                                    const std::string& body) override;
    platform::Ref<CCUIDescription> dialogDescription(const std::string& title, const std::string& body,
                                                     const std::vector<std::string>& buttons) override;
};

}  // namespace quillet
