#pragma once

#include <deque>
#include <string>

#include "Quillet/core/session/CCInterfaceHosts.h"
#include "Quillet/core/session/CCInterfaceSession.h"

namespace quillet {

/// The session's popups ("Achievement", incoming challenges): one on screen at a time, the others
/// shown after it in the order they came. Main thread only.
class CCPopupQueue : private CCModalPopupObserver {
public:
    CCPopupQueue(CCInterfaceSession& session, CCInterfaceTheme& theme, CCInterfaceFactory& factory);
    ~CCPopupQueue() override;
    CCPopupQueue(const CCPopupQueue&) = delete;
    CCPopupQueue& operator=(const CCPopupQueue&) = delete;

    /// Shows the popup now, or after the ones shown and waiting.
    void presentPopupNotification(const std::string& title, const std::string& body);
    bool isPopupActive() const { return shown_ != nullptr; }

private:
    struct Waiting {
        std::string title;
        std::string body;
    };

    /// Shows the first popup that can be shown, this one or a waiting one.
    void showFrom(Waiting popup);
    platform::Ref<CCModalPopup> show(const Waiting& popup);
    void modalPopupFinished(CCModalPopup* popup) override;

    CCInterfaceSession& session_;
    CCInterfaceTheme& theme_;
    CCInterfaceFactory& factory_;
    std::deque<Waiting> waiting_;
    platform::Ref<CCModalPopup> shown_;
};

}  // namespace quillet
