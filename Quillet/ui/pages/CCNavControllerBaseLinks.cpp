// The dispatcher of CCNavControllerBase: what each link of the library's scheme does, outside
// links, form posts and page links.
#include <utility>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/pages/LinkText.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"

namespace quillet {

using linktext::contains;
using linktext::startsWith;
using platform::Value;
using platform::net::URL;

namespace {

constexpr const char* kProfileTab = "profiletab";

std::optional<std::string> stringIn(const Value& info, const char* key) {
    const Value& value = info[key];
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

bool has(const Value& info, const char* key) {
    return info.isDictionary() && info.asDictionary().contains(key);
}

/// The view a link comes from, while it lives.
platform::ui::View* viewOf(const Value& info) {
    const Value& handle = info["view"];
    return handle.isInteger() ? platform::ui::View::viewForHandle(handle.asInteger()) : nullptr;
}

void dropFromCaches(const std::string& link) {
    if (const auto url = URL::parse(link)) CCNavSession::current().clearUrlFromCache(*url);
}

/// The category of "quillet://gamecenterleaderboards/<category>", when the link names exactly one.
std::optional<std::string> leaderboardCategory(const std::string& link) {
    const auto url = URL::parse(link);
    if (!url) return std::nullopt;
    const std::string path = url->path();
    if (path.size() < 2 || path.find('/', 1) != std::string::npos) return std::nullopt;
    return path.substr(1);
}

}  // namespace

const std::vector<std::string>& CCNavControllerBase::affiliateClickPrefixes() {
    static const std::vector<std::string> prefixes{"quillet-http://click.affiliates.quillet.net",
                                                   "quillet-http://track.partners.quillet.net"};
    return prefixes;
}

void CCNavControllerBase::listItemSelectedNotification(const platform::Notification& notification) {
    if (!isIntendedRecipientOfNotification(notification)) return;
    const Value& info = notification.userInfo;
    const std::optional<std::string> url = stringIn(info, "url");
    if (!url) {
        platform::logMessage("A link without a \"url\" is ignored");
        return;
    }
    std::string link = *url;
    if (runCommand(link, info)) return;
    if (link.size() < 2) {
        platform::logMessage("The link \"%s\" is too short to open", link.c_str());
        return;
    }
    if (startsWith(link, "quillet://startchallenge")) {
        std::optional<URL> start = CCNavSession::current().notifyStartChallengeWithUrlString(link);
        if (!start) {
            platform::logMessage("The challenge link %s lacks its challenge or game configuration",
                                 link.c_str());
            return;
        }
        _startChallengeUrl = start;
        link = start->absoluteString();
    }
    openPageLink(link, info, viewOf(info));
}

bool CCNavControllerBase::runCommand(const std::string& link, const Value& info) {
    CCNavSession& session = CCNavSession::current();
    if (link == "quillet://activateui") {
        activateGlobalNavUiAsGuest(false, kProfileTab, std::nullopt);
    } else if (link == "quillet://activateuiasguest") {
        activateGlobalNavUiAsGuest(true, kProfileTab, std::nullopt);
    } else if (startsWith(link, "quillet-activateui://")) {
        activateGlobalNavUiAsGuest(false, kProfileTab,
                                   link.substr(std::string_view("quillet-activateui://").size()));
    } else if (startsWith(link, "quillet-activateuiasguest://")) {
        activateGlobalNavUiAsGuest(true, kProfileTab,
                                   link.substr(std::string_view("quillet-activateuiasguest://").size()));
    } else if (link == "quillet://deactivateui") {
        activateBasicNavUiWithTab(true);
    } else if (link == "quillet://facebooklogin") {
        dropFromCaches(link);
        initiateFacebookLogin();
    } else if (link == "quillet://facebooklogout") {
        dropFromCaches(link);
        initiateFacebookLogout();
    } else if (startsWith(link, "quillet://facebookpublish")) {
        Value::Dictionary publish;
        if (has(info, "publishinfo")) publish.set("publishinfo", info["publishinfo"]);
        initiateFacebookPublish(publish);
    } else if (link == "quillet://twitterlogin") {
        dropFromCaches(link);
        initiateTwitterLogin();
    } else if (startsWith(link, "quillet://twitterlogout")) {
        initiateTwitterLogout(link.substr(std::string_view("quillet://twitterlogout").size()));
    } else if (link == "quillet://twitterpin") {
        const CCFormModel form = topPageForm();
        initiateTwitterProcessPin(form ? stringIn(Value(*form), "pinCode") : std::nullopt);
    } else if (startsWith(link, "quillet://create-sms")) {
        dropFromCaches(link);
        initiateSendSMSMessage(stringIn(info, "sms-text"),
                               {linktext::removeAll(link, "quillet://create-sms/")});
    } else if (startsWith(link, "quillet-earnvc://")) {
        requestEarnCurrency(link, info);
    } else if (startsWith(link, "quillet://buyvirtualcurrency")) {
        initiateInAppPurchaseWithUrlString(link);
    } else if (link == "quillet://gamecentersync") {
        session.doGameCenterSync();
    } else {
        return runGameCenterCommand(link) || runOutsideLink(link);
    }
    return true;
}

bool CCNavControllerBase::runGameCenterCommand(const std::string& link) {
    CCNavSession& session = CCNavSession::current();
    if (link == "quillet://gamecenterlogin") {
        session.authenticateLocalPlayer([](const std::optional<platform::Error>& error) {
            if (error) return;
            CCNavSession& current = CCNavSession::current();
            current.clearDataWithCompleteClean(false);
            current.attemptToPrefetchTabs();
        });
    } else if (link == "quillet://gamecenterachievements") {
        session.displayGameCenterAchievements();
    } else if (startsWith(link, "quillet://gamecenterleaderboards")) {
        session.displayGameCenterLeaderboard(leaderboardCategory(link));
    } else {
        return false;
    }
    clearTopTableSelection();
    return true;
}

bool CCNavControllerBase::runOutsideLink(const std::string& link) {
    CCNavSession& session = CCNavSession::current();
    if (startsWith(link, "itms://")) {
        session.writeDataStore();
        // A link from the service is no reason to leave the game for a store.
        platform::logMessage("The store link %s is not opened", link.c_str());
    } else if (startsWith(link, "quillet-affiliate://")) {
        session.writeDataStore();
        if (const auto url = URL::parse(linktext::replaceAllIgnoringCase(link, "quillet-affiliate", "http")))
            initiateAffiliateRedirect(*url);
        else
            platform::logMessage("The affiliate link %s is no URL", link.c_str());
    } else if (startsWith(link, "quillet-http://")) {
        session.writeDataStore();
        const std::string web = linktext::replaceAllIgnoringCase(link, "quillet-http", "http");
        const auto& prefixes = affiliateClickPrefixes();
        const bool affiliate = std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
            return startsWith(link, prefix);
        });
        const auto url = URL::parse(web);
        if (affiliate && url)
            initiateAffiliateRedirect(*url);
        else
            platform::ui::Application::sharedApplication().openURL(web);  // http and https only
    } else {
        return false;
    }
    return true;
}

void CCNavControllerBase::requestEarnCurrency(const std::string& link, const Value& info) {
    CCNavSession& session = CCNavSession::current();
    const auto url = URL::parse(linktext::replaceAllIgnoringCase(link, "quillet-earnvc", "https"));
    auto request = platform::Ref<CCUIDescription>::adopt(new CCUIDescription);
    if (!url || !request->initWithURL(url, 500, 0)) {
        platform::logMessage("The earn-currency link %s is no URL", link.c_str());
        return;
    }
    _earnVCRedirectUrl = url;
    const CCFormModel form = topPageForm();
    Value::Dictionary withoutPage;
    Value::Dictionary& fields = form ? *form : withoutPage;
    session.addCommonFieldsToFormModel(fields);
    request->_postData = JSONRepresentation(Value(fields));
    if (const auto source = stringIn(info, "sourceurl")) request->_sourceUrl = URL::parse(*source);
    session.clearUrlFromCache(*url);
    session.queueServerDataForPost(request);
}

void CCNavControllerBase::openPageLink(const std::string& link, const Value& info, platform::ui::View* view) {
    CCNavSession& session = CCNavSession::current();
    const auto url = URL::parse(link);
    if (!url) {
        platform::logMessage("The link %s is no URL", link.c_str());
        return;
    }
    if (has(info, "formsubmit") && postForm(*url, info, false)) return;
    if (has(info, "formsubmiturlencoded") && postForm(*url, info, true)) return;
    if (has(info, "imagesubmitlibrary") || has(info, "imagesubmitcamera") || has(info, "imagesubmitalbum")) {
        session.clearUrlFromCache(*url);
        if (CCUIDescription* top = currentDisplayedUiDescription(); top && top->_url)
            session.clearUrlFromCache(*top->_url);
        const unsigned type = has(info, "imagesubmitlibrary") ? 0 : has(info, "imagesubmitcamera") ? 1 : 2;
        const auto rect = stringIn(info, "rect");
        initiateImagePickerWithType(type, link,
                                    rect ? platform::CGRectFromString(*rect) : platform::CGRectNull, view);
        return;
    }
    // A cached page is shown again unless it asked never to be cached.
    platform::Ref<CCUIDescription> page(
        dynamic_cast<CCUIDescription*>(session.fetchQueue().serverDataForURL(*url)));
    if (page && page->isCacheControlNoCache()) {
        session.clearUrlFromCache(*url);
        page = nullptr;
    }
    if (!page) {
        page = platform::Ref<CCUIDescription>::adopt(new CCUIDescription);
        if (!page->initWithURL(url, 10, 0)) return;
    }
    openPage(page, info);
}

bool CCNavControllerBase::postForm(const URL& url, const Value& info, bool urlEncoded) {
    CCUIDescription* top = currentDisplayedUiDescription();
    const CCFormModel form = topPageForm();
    if (!form) return false;
    CCNavSession& session = CCNavSession::current();
    session.clearUrlFromCache(url);
    session.clearUrlFromCache(*top->_url);
    auto post = platform::Ref<CCUIDescription>::adopt(new CCUIDescription);
    if (!post->initWithURL(url, 10, 0)) return false;
    session.addCommonFieldsToFormModel(*form);
    post->_postData = urlEncoded ? urlEncodedDictionary(*form) : JSONRepresentation(Value(*form));
    if (const auto source = stringIn(info, "sourceurl")) post->_sourceUrl = URL::parse(*source);
    const std::string& link = url.absoluteString();
    if (!urlEncoded && (contains(link, "suggest_friend_contacts.cuid?suggest=1") ||
                        contains(link, "suggest_via_sms.cuid?suggest=1")))
        _createSmsUrl = url;
    session.queueServerDataForPost(post);
    openPage(post, info);
    return true;
}

void CCNavControllerBase::openPage(CCUIDescription* page, const Value& info) {
    const bool noStackPush = has(info, "nostackpush");
    pushView(page, std::nullopt, noStackPush ? navAnimation::kNoStackPush : navAnimation::kPush, noStackPush);
}

}  // namespace quillet
