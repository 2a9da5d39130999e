/*
 * Runs one in-app purchase for a navigation controller. It reads the product out of the command
 * URL, becomes the transaction handler's delegate and blocks input while the store works. When the
 * handler reports the end, it turns the outcome into a purchase record page posted to the service.
 */
#include "Quillet/core/purchase/CCNavControllerPurchase.h"

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/session/CCUrlParameters.h"

namespace quillet {

CCNavControllerPurchase::~CCNavControllerPurchase() {
    CCSKTransactionHandler* handler = CCSKTransactionHandler::existingInstance();
    // Clears the delegate only while it is still this controller; existingInstance makes sure no
    // handler is created just to be cleared.
    if (handler && handler->delegate() == this) handler->setDelegate(nullptr);
}

bool CCNavControllerPurchase::initiateInAppPurchaseWithUrlString(const std::string& urlString) {
    const std::optional<platform::Value::Dictionary> parameters = paramDictionaryFromUrlString(urlString);
    const platform::Value* productId = parameters ? parameters->find("productID") : nullptr;
    // A command without a text productID buys nothing and still counts as handled.
    if (!productId || !productId->isString()) return true;
    CCSKTransactionHandler* handler = CCSKTransactionHandler::sharedInstance();
    // Set before any check, so the handler's end callbacks reach this controller.
    handler->setDelegate(this);
    if (!handler->canInitiateTransaction()) {
        showUnableToPurchase();
        return false;
    }
    host_.blockUserInput(true);
    if (handler->initiateTransactionWithId(productId->asString())) return true;
    // A product the store does not sell: no purchase starts, so none will end to unblock the input.
    host_.blockUserInput(false);
    showUnableToPurchase();
    return false;
}

void CCNavControllerPurchase::showUnableToPurchase() {
    host_.clearTopTableSelection();
    host_.displayOneButtonDialog(
        "Unable to Purchase",
        "Your device is not authorized for payments. Please check your device's Store and Parental Controls "
        "settings to ensure that payments are authorized for this application.",
        "OK");
}

void CCNavControllerPurchase::purchaseEndedWithoutReport(const std::string&) {
    host_.blockUserInput(false);
    host_.clearTopTableSelection();
}

void CCNavControllerPurchase::transactionFinishedWithError(const std::optional<platform::Error>& error,
                                                           bool wasCancelled, const std::string& productId,
                                                           const std::optional<std::string>& base64Receipt) {
    host_.blockUserInput(false);
    host_.clearTopTableSelection();
    // A cancelled purchase shows nothing; a failure that was not a cancellation still gets a
    // record page carrying the error text.
    if (error && wasCancelled) return;
    platform::Value::Dictionary record{{"productID", productId}};
    if (error)
        record.set("error", error->text());
    else
        record.set("receipt", base64Receipt.value_or(""));
    platform::Ref<CCUIDescription> page = purchaseRecordPage(record, 10);
    // Dropping the cached answer makes the page fetch the service's answer to this record rather
    // than an earlier one.
    if (page->_url) CCFetchManager::sharedInstance()->clearUrlFromCache(*page->_url);
    const bool carriesReceipt = !error;
    host_.pushViewInPlaceOfLastPage(page, [productId, carriesReceipt](bool answered) {
        // Only a record with a receipt matters to the handler: true lets it finish the
        // transaction, while false makes it keep the receipt for sending again.
        if (!carriesReceipt) return;
        if (CCSKTransactionHandler* handler = CCSKTransactionHandler::existingInstance())
            handler->receiptDelivered(productId, answered);
    });
}

}  // namespace quillet
