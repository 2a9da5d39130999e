/*
 * Fakes for the interface tests. RecordingSession keeps settings, fetched pages and a log of calls
 * as strings. RecordingFactory builds FakeHost, FakePopup, FakeDialog and FakePullTab objects,
 * copies its arguments into them and keeps each in a list, so tests can reach them after the code
 * under test lets go. FakeInterfaceTheme answers skin and description lookups from maps. Its
 * descriptions are plain CCUIDescription objects whose main data dictionary holds a title, a body
 * and buttons, which showPopup and showDialog read back.
 */
#include "tests/Quillet/core/session/InterfaceFakes.h"

#include <algorithm>

namespace quillet::testing {

using platform::Ref;
using platform::Value;

// An unset setting returns an empty Value rather than failing.
Value RecordingSession::valueForWorkaroundSetting(int setting) {
    auto found = settings.find(setting);
    return found == settings.end() ? Value() : found->second;
}

// The call is recorded before it is stored, using the value's string form, for example "setting
// 2=NO".
void RecordingSession::activateQuilletSetting(int setting, Value value) {
    calls.push_back("setting " + std::to_string(setting) + "=" + value.stringValue());
    settings[setting] = std::move(value);
}

// Pages are looked up by absolute URL string. The returned pointer belongs to the Ref in fetched
// and stays valid only while that entry remains.
CCAbstractServerData* RecordingSession::serverDataForURL(const platform::net::URL& url) {
    auto found = fetched.find(url.absoluteString());
    return found == fetched.end() ? nullptr : found->second.get();
}

void RecordingSession::postPendingChallengeResult(bool startUi) {
    calls.push_back(startUi ? "challengeResult with page" : "challengeResult");
}

int RecordingSession::count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

// Without a bar this returns false, so the caller finishes closing at once. With a bar it keeps
// done as barSlidOut for the test to call later and returns true.
bool FakeHost::animatePadBarOutOfView(std::function<void()> done) {
    if (!hasBar) return false;
    barSlidOut = std::move(done);
    return true;
}

void FakePullTab::deactivateWithAnimation(bool animated) {
    calls.push_back(animated ? "deactivate animated" : "deactivate");
}

Ref<CCInterfaceHost> RecordingFactory::openHost(HostKind kind, const std::optional<std::string>& tabId,
                                                const std::optional<std::string>& urlString,
                                                bool loginRequired) {
    auto host = platform::makeRef<FakeHost>();
    host->kind = kind;
    host->tabId = tabId;
    host->urlString = urlString;
    host->loginRequired = loginRequired;
    // Only tablet hosts get a bar, and only while tabletHostsHaveBars is set. A test can still set
    // hasBar on a host afterwards.
    host->hasBar = kind == HostKind::Tablet && tabletHostsHaveBars;
    host->facebook = hostFacebookDelegate;
    host->twitter = hostTwitterDelegate;
    hosts.push_back(host);
    return host;
}

Ref<CCModalPopup> RecordingFactory::showPopup(PopupKind kind, CCUIDescription* description,
                                              CCModalPopupObserver* observer) {
    auto popup = platform::makeRef<FakePopup>();
    popup->kind = kind;
    // Unlike showDialog, this reads the description without a null check, so callers must pass
    // one.
    popup->title = (*description->_mainDataDictionary)["title"].stringValue();
    popup->observer = observer;
    popups.push_back(popup);
    return popup;
}

Ref<CCSessionDialog> RecordingFactory::showDialog(CCUIDescription* description,
                                                  CCSessionDialogDelegate* delegate) {
    auto dialog = platform::makeRef<FakeDialog>();
    // A null description is allowed and gives a dialog with an empty title and no buttons.
    if (description) {
        dialog->title = (*description->_mainDataDictionary)["title"].stringValue();
        for (const Value& button : (*description->_mainDataDictionary)["buttons"].asArray()) {
            dialog->buttons.push_back(button.asString());
        }
    }
    dialog->delegate = delegate;
    dialogs.push_back(dialog);
    return dialog;
}

Ref<CCPullTab> RecordingFactory::showPullTab(const CCPullTabLayout& layout, CCPullTabDelegate* delegate) {
    auto pullTab = platform::makeRef<FakePullTab>();
    pullTab->layout = layout;
    pullTab->delegate = delegate;
    pullTabs.push_back(pullTab);
    return pullTab;
}

std::optional<Value> FakeInterfaceTheme::skinDescription(const std::string& path) {
    auto found = skins.find(path);
    if (found == skins.end()) return std::nullopt;
    return found->second;
}

namespace {

// The description is initialised with no URL, then its main data is replaced with the given
// dictionary.
Ref<CCUIDescription> describing(Value::Dictionary data) {
    auto description = Ref<CCUIDescription>::adopt(new CCUIDescription);
    description->initWithURL(std::nullopt, 0, 0);
    description->_mainDataDictionary = std::move(data);
    return description;
}

}  // namespace

Ref<CCUIDescription> FakeInterfaceTheme::popupDescription(const std::string& title, const std::string& body) {
    // Any title listed in undescribable gets a null description, letting a test make a popup fail
    // to be described.
    if (std::find(undescribable.begin(), undescribable.end(), title) != undescribable.end()) return nullptr;
    return describing({{"title", title}, {"body", body}});
}

Ref<CCUIDescription> FakeInterfaceTheme::dialogDescription(const std::string& title, const std::string& body,
                                                           const std::vector<std::string>& buttons) {
    return describing(
        {{"title", title}, {"body", body}, {"buttons", Value::Array(buttons.begin(), buttons.end())}});
}

}  // namespace quillet::testing
