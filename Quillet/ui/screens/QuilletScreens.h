#pragma once

#include <memory>

#include "Quillet/ui/screens/CCScreensFactory.h"
#include "platform/foundation/Ref.h"

namespace quillet {

class CCPrivateSession;
class CCSessionScreens;

/// A game's way to the session's screens: the real hosts, dialogs and popups drawn from the theme
/// store, over the shared session. Made once the session is started; it holds the session while
/// the screens live, since they unplug themselves from it when they go.
class QuilletScreens {
public:
    QuilletScreens();
    ~QuilletScreens();
    QuilletScreens(const QuilletScreens&) = delete;
    QuilletScreens& operator=(const QuilletScreens&) = delete;

    CCSessionScreens& screens() { return *screens_; }

private:
    CCScreensFactory factory_;
    CCThemingInterfaceTheme theme_;
    platform::Ref<CCPrivateSession> session_;
    std::unique_ptr<CCSessionScreens> screens_;
};

}  // namespace quillet
