#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/purchase/CCNavControllerPurchase.h"
#include "Quillet/core/session/CCSessionFacebook.h"
#include "Quillet/core/session/CCSessionTwitter.h"
#include "Quillet/ui/dialogs/CCHostOverlays.h"
#include "Quillet/ui/dialogs/CCScreenContext.h"
#include "Quillet/ui/pages/CCMainNavControllerInterface.h"
#include "Quillet/ui/pages/CCViewUrlHistory.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ViewController.h"

namespace quillet {

/// A page's form values (by the elements' "formid"), shared by the host, the page and its cells.
using CCFormModel = std::shared_ptr<platform::Value::Dictionary>;

/// What every navigation host keeps: the page history with the offset at which each page was left,
/// the form values of every page by the page's URL, the command URLs whose answers the host waits
/// for, and the purchase of virtual currency. Above all it is the dispatcher: every link a page
/// row or a skinned view's button produces arrives as a "tablelink" notification, and
/// listItemSelectedNotification carries out the links that are this host's: a command of the
/// library's scheme, an outside link, a form post, an image upload or the next page.
/// Every host also carries out the social networks' page changes the session asks for, and lays
/// the same overlays on the top window (a redirect, the text-message composer, the input blocker).
/// Main thread only.
class CCNavControllerBase : public platform::ui::ViewController,
                            public CCMainNavControllerInterface,
                            public CCNavControllerPurchaseHost,
                            public CCFacebookDelegate,
                            public CCTwitterDelegate,
                            public CCSMSDelegate {
public:
    /// The affiliate click hosts whose "quillet-http://" links are followed inside the application.
    static const std::vector<std::string>& affiliateClickPrefixes();

    /// Observes "tablelink" from every sender. A host's own loadView removes its observations
    /// first and then calls this one.
    void loadView() override;

    /// Whether a link is this host's: a page's links go to the page's host; any other link goes to
    /// the host whose view holds the sender, else to the main host.
    bool isIntendedRecipientOfNotification(const platform::Notification& notification) const;
    /// The dispatcher.
    virtual void listItemSelectedNotification(const platform::Notification& notification);
    /// Main hosts (the phone's and the tablet's) take the links no host's view holds; the pull
    /// tab is not one.
    virtual bool isMainHost() const { return true; }

    // The form values by page URL.
    /// The page's form dictionary, made empty on first use.
    CCFormModel formModelForUrlString(const std::string& urlString);
    /// The page's form dictionary, or nullptr.
    CCFormModel existingFormModel(const std::string& urlString) const;
    void removeUrlStringFromFormModel(const std::string& urlString) override;
    const std::map<std::string, CCFormModel>& formModelHeap() const { return _formModelHeap; }

    // The page history, oldest first.
    void addUrlHistoryItemWithUrl(const platform::net::URL& url);
    /// Sets the offset of the last entry, when there is one.
    void updatePreviousUrlHistoryItemWithOffset(platform::CGPoint offset);
    void removeLastUrlHistoryItem();
    /// The last entry, or nullptr.
    CCViewUrlHistory* lastUrlHistoryItem();
    void emptyUrlHistory() { _viewUrlStack.clear(); }
    int urlHistoryCount() const { return int(_viewUrlStack.size()); }

    // The command URLs whose answers the host waits for (its fetch handler clears them).
    const std::optional<platform::net::URL>& startChallengeUrl() const { return _startChallengeUrl; }
    void setStartChallengeUrl(std::optional<platform::net::URL> url) { _startChallengeUrl = std::move(url); }
    const std::optional<platform::net::URL>& earnVCRedirectUrl() const { return _earnVCRedirectUrl; }
    void setEarnVCRedirectUrl(std::optional<platform::net::URL> url) { _earnVCRedirectUrl = std::move(url); }
    const std::optional<platform::net::URL>& createSmsUrl() const { return _createSmsUrl; }
    void setCreateSmsUrl(std::optional<platform::net::URL> url) { _createSmsUrl = std::move(url); }

    // A picked picture goes up cropped square, scaled to 114 x 114 and encoded as a JPEG.
    static constexpr float kPictureSide = 114;
    static constexpr float kPictureQuality = 0.8f;
    /// Queues the post of the picked picture (the edited one, else the original) to `urlString`;
    /// the post, which the host shows in place of its page, or nullptr when nothing could be sent.
    static platform::Ref<CCUIDescription> postPickedPicture(const platform::ui::PickedMedia& media,
                                                            const std::string& urlString);
    /// The centred square of the image's shorter side; a square image itself.
    static platform::Ref<platform::ui::Image> makeSquareImageFromImage(platform::ui::Image* image);
    /// The image scaled to `size` (whole pixels); nullptr for an empty size.
    static platform::Ref<platform::ui::Image> makeResizedImage(platform::CGSize size,
                                                               platform::ui::Image* image);

    /// Queues the splash banner image ("advert_global.img" of the service) for the permanent cache.
    void requestSplashScreenBanner();
    /// Buys the product the link's "productID" names.
    void initiateInAppPurchaseWithUrlString(const std::string& urlString);

    // Asked both by the pages and by the purchase.
    void clearTopTableSelection() override = 0;
    /// Lays a blocker over everything, or takes it away.
    void blockUserInput(bool block) override;
    CCBlockUIViewController* blockUiViewController() const { return _overlays.blocker(); }
    // The purchase's own needs, the same on every host.
    void displayOneButtonDialog(const std::string& title, const std::string& body,
                                const std::string& button) override;
    void pushViewInPlaceOfLastPage(CCUIDescription* page,
                                   std::function<void(bool answered)> answered) override;

    // The social networks' commands, handed over to the session.
    void initiateFacebookLogin() override;
    void initiateFacebookLogout() override;
    void initiateFacebookPublish(const platform::Value::Dictionary& info) override;
    void initiateTwitterLogin() override;
    void initiateTwitterLogout(const std::string& rest) override;
    void initiateTwitterProcessPin(const std::optional<std::string>& pin) override;

    // After a sign-in or sign-out, pages of the service show in place of the shown one.
    /// The shown page again.
    void facebookSessionRequiredPageRefresh() override;
    void facebookSessionRequiredPageRefreshWithUrl(const std::string& url) override;
    void facebookUserLogin(const std::string& url) override;
    /// The service's Twitter settings page.
    void twitterSessionRequiredPageRefresh() override;
    void twitterSessionRequiredPageRefreshWithUrl(const std::string& url) override;
    /// Fetches the page first, since it tells the service of the new link.
    void twitterUserLogin(const std::string& url) override;

    // The overlays.
    /// Opens the composer unless one runs.
    void initiateSendSMSMessage(const std::optional<std::string>& text,
                                const std::vector<std::string>& recipients) override;
    /// Drops the composer and, with a page shown, tells the page's service how composing ended
    /// (messageResultPage), in place of the page.
    void SMSCompletedWithResult(int result) override;
    CCSMSViewController* smsViewController() const { return _overlays.composer(); }
    /// Follows the link unless a redirect runs; the shown page's selection is cleared when it ends.
    void initiateAffiliateRedirect(const platform::net::URL& url) override;
    CCRedirectViewController* redirectViewController() const { return _overlays.redirect(); }
    platform::Ref<CCSessionDialog> showPageDialog(CCUIDescription* description,
                                                  platform::ui::View* parentView,
                                                  CCSessionDialogDelegate* delegate) override;

    /// What the fetch manager holds for the URL when it is a page, or nullptr.
    static CCUIDescription* heldPage(const std::string& urlString);
    /// The page for a URL: what the fetch manager holds, else a new description (priority 10) of
    /// the view type (1 a full-screen page, 2 a page of the pull tab).
    static platform::Ref<CCUIDescription> pageForUrl(const std::string& urlString, int viewType = 1);
    /// The text-message composer's result for a message that went.
    static constexpr int kMessageSent = 1;

    // The bar's own description ("globalnav.cuid", the pull tab's own), and the opening.
    CCUIDescription* currentUIDescription() const { return _currentUIDescription.get(); }
    /// A main host's: its full bar shows, not the basic one.
    bool isGlobalNavigation() const { return _uiHasBeenActivated; }
    const std::optional<std::string>& selectedTabId() const { return _selectedTabId; }
    /// A main host's: fetches its bar's own description ("globalnav.cuid") first (priority 1,
    /// unless it is held and fixed), then refreshes it (priority 400).
    void loadUiDescription() override;
    /// A main host's: a command URL's answer is carried out; the bar's own description arriving
    /// becomes the current one and the bars show it.
    virtual void fetchUpdateNotification(const platform::Notification& notification);

protected:
    CCNavControllerBase();
    /// A main host opening on the tab `defaultTabId` (logged as activated), with `urlString` as its
    /// first page: with the full bar when `loginRequired`, else with the basic one.
    CCNavControllerBase(std::optional<std::string> defaultTabId, std::optional<std::string> urlString,
                        bool loginRequired);
    ~CCNavControllerBase() override;

    /// The host's bars (the pull tab's tab views), those there are.
    virtual std::vector<CCSkinnedView*> barViews() const = 0;
    /// Shows the description's flat element on every bar.
    void updateBars(const CCUIDescription& description);
    /// Whether a page's dialog goes into a popover (`showPageDialog`).
    virtual bool pageDialogsInPopover() const { return true; }

    /// Carries out the answer to a command URL the host waits for (a challenge start confirmed, an
    /// affiliate redirect, a message to compose); true when the answer is used up.
    bool handleCommandAnswer(const std::string& url);
    // The opening of a main host and its modes.
    /// The service's base URL, which the pages' names follow.
    static std::string serviceBaseUrl();
    static void logTabActivated(const std::string& tabId);
    /// Whether an opening shows the basic bar: the day's first opening with the network up (after
    /// which it is the first no longer). Otherwise it shows the global bar.
    static bool opensWithBasicNavigation();
    /// Opens a main host: observes the fetch results, shows the bar of the opening (`useBar(true)`
    /// the full one; then its tabs are prefetched and its description asked for), and answers the
    /// first page's URL (firstPageUrl), whose fetch results it observes too.
    std::optional<std::string> openOnFirstBar(const std::function<void(bool full)>& useBar,
                                              const std::function<std::optional<std::string>()>& defaultUrl);
    /// Hands the fetch results named `name` (every one for nullopt) to fetchUpdateNotification.
    void observeFetches(const std::optional<std::string>& name);
    /// Signing out: the fetch manager forgets everything and pauses.
    static void stopFetchingForSignOut();
    /// After signing out: the next opening counts as the day's first, and fetching starts again
    /// 0.1 s later (even when the host is gone by then).
    static void restartFetchingAfterSignOut();
    static constexpr double kFetchRestartDelay = 0.1;
    /// Forgets every page's form values.
    void emptyFormModelHeap() { _formModelHeap.clear(); }
    /// Closes the interface on a later turn: the session lets go of the host, which may be
    /// running the call.
    static void deactivateInterfaceLater();
    /// The post that reports a finished text message to the page on top (or to the address its
    /// "createsms" answer names), or nullptr without a page. The player's contacts go with it only
    /// when the message was sent.
    platform::Ref<CCUIDescription> messageResultPage(int result, const std::vector<std::string>& recipients);

    /// The bar's own description.
    platform::Ref<CCUIDescription> _currentUIDescription;
    std::optional<std::string> _selectedTabId;
    // A main host's opening.
    std::optional<std::string> _defaultTabId;
    std::optional<std::string> _launchUrlStringMainNav;
    std::optional<std::string> _launchUrlStringBasicNav;
    bool _uiHasBeenActivated = false;
    bool _isFirstPageOfSession = false;
    CCHostOverlays _overlays;

private:
    /// The first page of an opening: with the basic bar its launch URL, else the splash page (its
    /// banner requested); with the full bar the full bar's launch URL, else the basic one's, else
    /// `defaultUrl`'s. The launch URL taken is used up.
    std::optional<std::string> firstPageUrl(bool basic,
                                            const std::function<std::optional<std::string>()>& defaultUrl);
    // A page of the service in place of the shown one: afresh (its cached copy dropped), or once
    // asked for (a page that tells the service something).
    void showPageAfresh(const std::string& url);
    void showPageOnceAskedFor(const std::string& url);
    /// Puts up the theme's no-connection dialog over the host's view, for a page it cannot ask the
    /// service for; the dialog's button takes it down.
    void showNoConnection();
    /// The host that takes links of a sender that is no page's: the one whose view holds it, else
    /// the main host.
    static const CCNavControllerBase* hostForLinkFromOutsidePages(const platform::Object* sender);

    // The dispatcher's steps.
    bool runCommand(const std::string& link, const platform::Value& info);
    bool runGameCenterCommand(const std::string& link);
    bool runOutsideLink(const std::string& link);
    void requestEarnCurrency(const std::string& link, const platform::Value& info);
    void openPageLink(const std::string& link, const platform::Value& info, platform::ui::View* view);
    /// Posts the page's form to the URL (JSON, or URL-encoded); false when the page has no form.
    bool postForm(const platform::net::URL& url, const platform::Value& info, bool urlEncoded);
    void openPage(CCUIDescription* page, const platform::Value& info);
    /// The form of the page on top, or nullptr.
    CCFormModel topPageForm();

    std::optional<platform::net::URL> _startChallengeUrl;
    std::optional<platform::net::URL> _earnVCRedirectUrl;
    std::optional<platform::net::URL> _createSmsUrl;
    std::map<std::string, CCFormModel> _formModelHeap;
    std::vector<CCViewUrlHistory> _viewUrlStack;
    CCNavControllerPurchase purchase_{*this};

    /// The no-connection dialog while it is up, answering its own button.
    class NoConnectionNotice : public CCSessionDialogDelegate {
    public:
        ~NoConnectionNotice() override;
        void dialogButtonPressed(CCSessionDialog* pressed, const std::string& buttonId) override;
        platform::Ref<CCSessionDialog> dialog;
    };
    NoConnectionNotice _noConnection;
    /// Guards the overlays' calls back.
    CCLifeline _overlaysLifeline;
};

}  // namespace quillet
