#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Quillet/core/purchase/CCSKTransactionHandler.h"
#include "Quillet/core/server/CCUIDescription.h"

namespace quillet {

/// What the purchase needs of the navigation controller it runs in.
class CCNavControllerPurchaseHost {
public:
    virtual ~CCNavControllerPurchaseHost() = default;
    /// true lays a view over the top window that takes every touch; false removes it.
    virtual void blockUserInput(bool block) = 0;
    /// Clears the selected row of the table shown on top.
    virtual void clearTopTableSelection() = 0;
    /// A themed dialog with one button over the top page, without a delegate.
    virtual void displayOneButtonDialog(const std::string& title, const std::string& body,
                                        const std::string& button) = 0;
    /// Shows the page on the current tab, without an animation, in place of the last entry of the
    /// page history. `answered` is called once, when the service answered the page's post (true)
    /// or could not be reached (false).
    virtual void pushViewInPlaceOfLastPage(CCUIDescription* page,
                                           std::function<void(bool answered)> answered) = 0;
};

/// The navigation controllers' purchase of virtual currency: the interface's command
/// "quillet://buyvirtualcurrency?productID=<id>" buys the product through the transaction handler
/// with the player's input blocked, and the service's answer to the purchase record becomes the
/// page shown.
/// Threads: main thread only.
class CCNavControllerPurchase : public CCSKTransactionObserver {
public:
    explicit CCNavControllerPurchase(CCNavControllerPurchaseHost& host) : host_(host) {}
    /// Stops being the transaction handler's delegate.
    ~CCNavControllerPurchase() override;
    CCNavControllerPurchase(const CCNavControllerPurchase&) = delete;
    CCNavControllerPurchase& operator=(const CCNavControllerPurchase&) = delete;

    /// true when the purchase started or the command names no product; false, with the "Unable
    /// to Purchase" dialog shown, when no purchase can start.
    bool initiateInAppPurchaseWithUrlString(const std::string& urlString);
    void transactionFinishedWithError(const std::optional<platform::Error>& error, bool wasCancelled,
                                      const std::string& productId,
                                      const std::optional<std::string>& base64Receipt) override;
    /// Gives the input back: the purchase ended with nothing to show.
    void purchaseEndedWithoutReport(const std::string& productId) override;

private:
    void showUnableToPurchase();

    CCNavControllerPurchaseHost& host_;
};

}  // namespace quillet
