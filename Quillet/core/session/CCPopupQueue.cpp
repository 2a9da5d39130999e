/*
 * Keeps the session's popups to one on screen at a time. presentPopupNotification shows a popup at
 * once when none is shown and otherwise appends it to waiting_. When the shown popup reports it
 * has finished, the next waiting one is shown. showFrom skips any entry the theme has no
 * description for, and show picks the popup kind from a session setting.
 */
#include "Quillet/core/session/CCPopupQueue.h"

#include <utility>

#include "platform/foundation/Log.h"

namespace quillet {

using platform::Ref;

namespace {

// The workaround setting number that show() reads.
constexpr int kPopupWorkaroundSetting = 1;

}  // namespace

CCPopupQueue::CCPopupQueue(CCInterfaceSession& session, CCInterfaceTheme& theme, CCInterfaceFactory& factory)
    : session_(session), theme_(theme), factory_(factory) {}

CCPopupQueue::~CCPopupQueue() = default;

void CCPopupQueue::presentPopupNotification(const std::string& title, const std::string& body) {
    if (isPopupActive()) {
        waiting_.push_back({title, body});
        return;
    }
    showFrom({title, body});
}

void CCPopupQueue::showFrom(Waiting popup) {
    for (;;) {
        // shown_ is nullptr when the theme had no description, so the loop moves on to the next
        // waiting popup; an empty queue ends with nothing shown.
        shown_ = show(popup);
        if (shown_ || waiting_.empty()) return;
        // A popup that could not be made never finishes: the next one takes its turn.
        popup = std::move(waiting_.front());
        waiting_.pop_front();
    }
}

Ref<CCModalPopup> CCPopupQueue::show(const Waiting& popup) {
    session_.makeThemeCurrent();
    Ref<CCUIDescription> description = theme_.popupDescription(popup.title, popup.body);
    if (!description) {
        platform::logMessage("Quillet Error: the popup \"%s\" has no description in the theme",
                             popup.title.c_str());
        return nullptr;
    }
    const bool workaround =
        !session_.valueForWorkaroundSetting(kPopupWorkaroundSetting).isNull() && !session_.isRunningOniPad();
    return factory_.showPopup(
        workaround ? CCInterfaceFactory::PopupKind::Workaround : CCInterfaceFactory::PopupKind::Modal,
        description, this);
}

void CCPopupQueue::modalPopupFinished(CCModalPopup* popup) {
    // A finish from a popup other than the one shown is ignored.
    if (popup != shown_.get()) return;
    releaseLater(shown_);
    if (waiting_.empty()) return;
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    showFrom(std::move(next));
}

}  // namespace quillet
