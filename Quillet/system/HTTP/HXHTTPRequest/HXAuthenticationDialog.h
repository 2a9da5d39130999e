#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXAutorotatingViewController.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace quillet {

class HXHTTPRequest;

/// The sheet in which the user types the user name and password a server or a proxy asks a request
/// for, and for NTLM the account domain. One sheet shows at a time, presented over the first window;
/// requests challenged meanwhile wait for it, and its answer (Login or Cancel) goes to every waiting
/// request that needs the same credentials: the same server (host, port, scheme) and realm, or the
/// same proxy (host, port) and realm. When it has gone, the next waiting request gets a sheet. What
/// was typed is never logged, and is wiped from the fields when the sheet goes. It stands upright in
/// the landscape window however the window maps itself onto the screen, its bar along its top.
class HXAuthenticationDialog : public HXAutorotatingViewController,
                               private platform::ui::TableViewDataSource,
                               private platform::ui::TableViewDelegate {
public:
    /// What the sheet asks for.
    enum Type { Server = 0, Proxy = 1 };

    /// Asks the user for the credentials `request` waits for (from any thread; the sheet shows on
    /// the main thread). Always true: the request waits for the sheet's answer. Without a window to
    /// show the sheet in, the answer is a cancellation.
    static bool presentAuthenticationDialogForRequest(HXHTTPRequest& request);

    /// The sheet now shown, or nullptr.
    static HXAuthenticationDialog* sharedDialog();
    /// The requests waiting for a sheet of their own (main thread).
    static std::size_t waitingRequestCount();
    /// The line under the fields: whether the password crosses the network readable.
    static std::string footerText(Type type, const std::string& authenticationScheme,
                                  const std::string& urlScheme);

    /// Whether one answer of a sheet of `type` serves both requests: the same kind of challenge,
    /// from the same server (host, port, scheme) and realm, or through the same proxy (host, port)
    /// and realm.
    static bool needSameCredentials(Type type, HXHTTPRequest& shown, HXHTTPRequest& other);

    HXAuthenticationDialog(HXHTTPRequest* request, Type type);

    HXHTTPRequest* request() const { return request_.get(); }
    Type type() const { return type_; }
    platform::ui::NavigationBar* navigationBar() const { return navigationBar_.get(); }
    platform::ui::TableView* tableView() const { return tableView_.get(); }
    platform::ui::TextField* usernameField() const { return usernameField_.get(); }
    platform::ui::TextField* passwordField() const { return passwordField_.get(); }
    /// In the table only when the challenge is NTLM's.
    platform::ui::TextField* domainField() const { return domainField_.get(); }

    /// The Login button: the typed credentials go to every request needing them, which try again.
    void loginWithCredentialsFromDialog();
    /// The Cancel button: every request needing these credentials fails.
    void cancelAuthenticationFromDialog();

    void viewDidDisappear(bool animated) override;

protected:
    ~HXAuthenticationDialog() override;

private:
    static void presentOnMainThread(HXHTTPRequest* request);
    /// The waiting requests that need the credentials this sheet asks for, then its own; they
    /// leave the waiting list.
    std::vector<platform::Ref<HXHTTPRequest>> takeRequestsRequiringTheseCredentials();
    void show();
    /// The prompt for how the device is held; the bar along the top at its fitting height, the
    /// table under it.
    void showTitle();
    void dismiss();
    void keyboardWillShow(float keyboardHeight);
    /// The title for how the device is held, and the sheet standing upright again in its window.
    void orientationChanged();
    /// Whether the challenge answered (the proxy's for a proxy sheet) is NTLM's, which asks for
    /// the account domain too.
    bool asksForDomain() const;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    platform::Ref<platform::ui::TableViewCell> cellForRowAtIndexPath(
        platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(platform::ui::TableView&, int section) override;
    std::string titleForFooterInSection(platform::ui::TableView&, int section) override;
    /// The realm's room over the first section only, the footer's under the last only.
    std::optional<float> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<float> heightForFooterInSection(platform::ui::TableView&, int section) override;

    platform::Ref<HXHTTPRequest> request_;
    Type type_;
    platform::Ref<platform::ui::NavigationBar> navigationBar_;
    platform::Ref<platform::ui::NavigationItem> navigationItem_;
    platform::Ref<platform::ui::TableView> tableView_;
    platform::Ref<platform::ui::TextField> usernameField_, passwordField_, domainField_;
    /// Invisible, in the first window: what presents the sheet.
    platform::Ref<HXAutorotatingViewController> presentingController_;
};

}  // namespace quillet
