// What the theme tells the service and the session: its capability words, the rotation answer
// and the screens of the built-in dialogs.
#include <algorithm>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/theme/CCTheming.h"

namespace quillet {

using platform::Ref;
using platform::Value;

// Builds a comma-separated list of capability words, one for each probed skin or nav item the
// current theme has. For example, a theme with only the gifting tab and the find-friends image
// gives "giftingtab,findfriendsimages". A list that is built, even an empty one, is cached and
// returned from then on.
std::optional<std::string> CCTheming::themeCapsString() {
    if (_themeCapsCache) return _themeCapsCache;
    // With no theme there is no list. Nothing is cached, so a later call builds the list once a
    // theme path exists.
    if (!currentThemePath()) return std::nullopt;
    std::string caps;
    // Every word gets a trailing comma, and the last one is trimmed at the end.
    const auto add = [&caps](const char* word) { caps += std::string(word) + ","; };
    // A probe: a theme without the skin simply lacks the capability.
    if (getSkinDescription("form_switchpicturetwoline", false)) add("form_switchpicturetwoline");
    const Value* landscape = getSkinDescription("globalnav_landscape", false);
    const Value* portrait = getSkinDescription("globalnav_portrait", false);
    // A tab counts as present if either orientation's nav has it.
    const auto eitherNavHas = [&](const char* item) {
        return itemForId(item, landscape) || itemForId(item, portrait);
    };
    if (eitherNavHas("giftingtab")) add("giftingtab");
    if (eitherNavHas("challengestab")) add("challengestab");
    // The item is looked up inside the find_friends_images description. The word added differs
    // from that skin's name.
    if (itemForId("contacts_find_friend", getSkinDescription("find_friends_images", false)))
        add("findfriendsimages");
    // Drops the trailing comma: "giftingtab,challengestab," becomes "giftingtab,challengestab".
    if (!caps.empty()) caps.pop_back();
    _themeCapsCache = caps;
    return caps;
}

bool CCTheming::shouldAutorotateToInterfaceOrientationStockAnswer(int orientation) {
    // The session always holds a lock list (every orientation until the game locks it).
    const auto& locks = CCPrivateSession::sharedInstance()->deviceOrientationLockList();
    // An orientation may rotate only if it is in the session's lock list, matched by value.
    return std::find(locks.begin(), locks.end(), orientation) != locks.end();
}

// Builds a description in memory, with no URL. The element is stored whole under "uidata" and its
// type under "uitype", so the element's "type" and the description's "uitype" always match.
Ref<CCUIDescription> CCTheming::uiDescriptionForElement(const Value::Dictionary& element,
                                                        const std::string& type) {
    auto description = Ref<CCUIDescription>::adopt(new CCUIDescription);
    description->initWithURL(std::nullopt, 10000, 0);
    description->_mainDataDictionary = Value::Dictionary{{"uitype", type}, {"uidata", element}};
    return description;
}

Ref<CCUIDescription> CCTheming::uiDescriptionForTwoButtonDialogWithTitle(const std::string& title,
                                                                         const std::string& body,
                                                                         const std::string& button1,
                                                                         const std::string& button2) {
    const std::string type = "dialog_twobutton";
    return uiDescriptionForElement({{"type", type},
                                    {"title", title},
                                    {"body", body},
                                    {"buttontext1", button1},
                                    {"buttontext2", button2}},
                                   type);
}

Ref<CCUIDescription> CCTheming::uiDescriptionForOneButtonDialogWithTitle(const std::string& title,
                                                                         const std::string& body,
                                                                         const std::string& button1) {
    const std::string type = "dialog_onebutton";
    return uiDescriptionForElement(
        {{"type", type}, {"title", title}, {"body", body}, {"buttontext1", button1}}, type);
}

// The splash dialog carries no text, only its type.
Ref<CCUIDescription> CCTheming::uiDescriptionForSplashDialog() {
    return uiDescriptionForElement({{"type", "dialog_splash"}}, "dialog_splash");
}

Ref<CCUIDescription> CCTheming::uiDescriptionForPopupWithTitle(const std::string& title,
                                                               const std::string& body) {
    return uiDescriptionForElement({{"type", "popup"}, {"title", title}, {"body", body}}, "popup");
}

Ref<CCUIDescription> CCTheming::uiDescriptionForFullScreenSplashAsLandscape(bool landscape) {
    // The type name is "ipad_" on iPad followed by the orientation. For example, landscape on iPad
    // gives "ipad_splash_landscape".
    const std::string type =
        std::string(CCPrivateSession::sharedInstance()->isRunningOniPad() ? "ipad_" : "") +
        (landscape ? "splash_landscape" : "splash_portrait");
    return uiDescriptionForElement({{"type", type}}, type);
}

Ref<CCUIDescription> CCTheming::uiDescriptionForNoConnection() {
    // A one-button dialog with fixed English text. The body starts and pauses with blank lines.
    return uiDescriptionForOneButtonDialogWithTitle(
        "Internet Unavailable",
        "\nYou are not currently connected to the Internet.\n\nPlease try again later.", "OK");
}

// Puts a back bar at the front of the first group's items. It returns without change when the
// description has no data, no non-empty "groups" array, or a first group that is not a dictionary.
void CCTheming::addBackButttonBarToUiDescription(CCUIDescription* description) {
    if (!description || !description->_mainDataDictionary) return;
    Value* groups = description->_mainDataDictionary->find("groups");
    if (!groups || !groups->isArray() || groups->asArray().empty()) return;
    Value& firstGroup = groups->asArray().front();
    if (!firstGroup.isDictionary()) return;
    Value* items = firstGroup.asDictionary().find("items");
    if (!items) {
        // A missing items list is created empty, so the bar becomes its only element. It is looked
        // up again to get a pointer into the dictionary.
        firstGroup.asDictionary().set("items", Value::Array{});
        items = firstGroup.asDictionary().find("items");
    }
    if (!items->isArray()) return;
    auto& elements = items->asArray();
    // Only the first element is checked, so calling this twice adds one bar. A back_bar further
    // down the list does not stop the insertion.
    if (!elements.empty() && elements.front()["type"].isString() &&
        elements.front()["type"].asString() == "back_bar")
        return;
    elements.insert(elements.begin(), Value(Value::Dictionary{{"type", "back_bar"}, {"backtext", "Back"}}));
}

// Does nothing; all its arguments are ignored.
void CCTheming::addBadgeDescriptionWithValue(const std::string&, const std::string&, CCUIDescription*) {}

}  // namespace quillet
