/*
 * Drives store purchases and delivers their receipts to the service. A purchase starts with
 * initiateTransactionWithId. The store's updates either hand a bought receipt to the delegate,
 * whose record page reports back through receiptDelivered, or post it here through a record page
 * that answers in serverDataFinishedNetworkOpWithStatus. A bought transaction is finished with the
 * store only after the service took its receipt; receipts not taken are kept and posted again when
 * reachability changes. withDelegate_, receiptPosts_ and kept_ together hold every receipt under
 * way, and store updates about those transactions are ignored.
 */
#include "Quillet/core/purchase/CCSKTransactionHandler.h"

#include <algorithm>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/purchase/CCSKProductInfo.h"
#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "platform/bytes/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace quillet {

using platform::Ref;
using platform::storekit::SKPaymentTransaction;
using platform::storekit::SKPaymentTransactions;
using platform::storekit::SKPaymentTransactionState;

namespace {
// Allocated with new and never deleted, so it is never destroyed during static destruction.
CCSharedInstance<CCSKTransactionHandler>& sharedHandler = *new CCSharedInstance<CCSKTransactionHandler>;

std::string base64Receipt(const SKPaymentTransaction& transaction) {
    const auto& receipt = transaction.transactionReceipt();
    // No receipt gives an empty text, which the record still carries under "receipt".
    if (!receipt) return "";
    return platform::bytes::base64Encode(
        std::string_view(reinterpret_cast<const char*>(receipt->data()), receipt->size()));
}

bool sameProduct(const SKPaymentTransaction& transaction, const platform::storekit::SKPayment& payment) {
    return transaction.payment().productIdentifier == payment.productIdentifier;
}
}  // namespace

// nullopt when the base URL plus the page name does not parse.
std::optional<platform::net::URL> buyVirtualCurrencyURL() {
    return platform::net::URL::parse(CCAbstractServerData::sessionLink()->serviceBaseURL() +
                                     "buy_virtual_currency.cuid");
}

Ref<CCUIDescription> purchaseRecordPage(const platform::Value::Dictionary& record, int priority) {
    auto page = Ref<CCUIDescription>::adopt(new CCUIDescription);
    page->initWithURL(buyVirtualCurrencyURL(), priority, 0);
    // The record goes out as the page's JSON post body.
    page->_postData = JSONRepresentation(platform::Value(record));
    return page;
}

CCSKTransactionHandler* CCSKTransactionHandler::sharedInstance() { return sharedHandler.get(); }

CCSKTransactionHandler* CCSKTransactionHandler::existingInstance() { return sharedHandler.existing(); }

void CCSKTransactionHandler::releaseSharedInstance() { sharedHandler.release(); }

CCSKTransactionHandler::CCSKTransactionHandler() : store_(platform::storekit::Store::shared()) {
    store_->addTransactionObserver(this);
    // A reachability change is when kept receipts are posted again.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kReachabilityChangedNotification, nullptr,
        [this](const platform::Notification&) { sendKeptReceiptsAgain(); });
}

CCSKTransactionHandler::~CCSKTransactionHandler() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    store_->removeTransactionObserver(this);
    // Pages still posting were given this object as their post delegate; that is cleared before
    // the object goes.
    for (const ReceiptPost& post : receiptPosts_) post.page->clearDelegate();
}

bool CCSKTransactionHandler::canMakePayments() const {
    // Needs the product list loaded, since a payment can only be made for a known product.
    return CCSKProductInfo::sharedInstance()->productInfoIsUpToDate() && store_->canMakePayments();
}

bool CCSKTransactionHandler::initiateTransactionWithId(const std::string& productId) {
    const platform::storekit::SKProduct* product =
        CCSKProductInfo::sharedInstance()->productForProductId(productId);
    if (!product) return false;
    // Remembered so that the update that ends a payment of this product can tell the starter, even
    // when nothing else did.
    currentPayment_ = platform::storekit::SKPayment::paymentWithProduct(*product);
    store_->addPayment(*currentPayment_);
    return true;
}

void CCSKTransactionHandler::paymentQueueUpdatedTransactions(platform::storekit::Store& store,
                                                             const SKPaymentTransactions& transactions) {
    // An update may repeat a purchase whose receipt is on its way: it is left to that delivery.
    SKPaymentTransactions fresh;
    for (const auto& transaction : transactions)
        if (!isBeingDelivered(*transaction)) fresh.push_back(transaction);

    // True once the delegate heard of an outcome in this batch; then no purchaseEndedWithoutReport
    // follows.
    bool delegateTold = false;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // Only the last transaction of a batch reaches the delegate. Earlier purchases are posted
        // silently, and earlier failures and restores are finished unreported.
        const bool last = i + 1 == fresh.size();
        switch (fresh[i]->transactionState()) {
            case SKPaymentTransactionState::Purchased:
                delegateTold |= transactionCompleted(fresh[i], !last);
                break;
            case SKPaymentTransactionState::Failed:
                if (last) delegateTold |= transactionFailed(*fresh[i]);
                break;
            case SKPaymentTransactionState::Restored:
                if (last) transactionRestored(*fresh[i]);
                break;
            case SKPaymentTransactionState::Purchasing:
                break;
        }
    }
    for (const auto& transaction : fresh) {
        const SKPaymentTransactionState state = transaction->transactionState();
        if (state == SKPaymentTransactionState::Purchasing) continue;
        // A purchase is finished once the service took its receipt.
        if (state != SKPaymentTransactionState::Purchased) finish(store, *transaction);
        // Matched by product identifier, so any non-Purchasing transaction of that product ends
        // the current payment.
        if (!currentPayment_ || !sameProduct(*transaction, *currentPayment_)) continue;
        currentPayment_.reset();
        // Whoever started it waits for its end: it must hear of it even when there is nothing to show.
        if (delegate_ && !delegateTold)
            delegate_->purchaseEndedWithoutReport(transaction->payment().productIdentifier);
    }
}

bool CCSKTransactionHandler::transactionCompleted(const Ref<SKPaymentTransaction>& transaction,
                                                  bool tellServerSilently) {
    // With no delegate there is no page to show, so the receipt is posted from here instead.
    if (tellServerSilently || !delegate_) {
        postReceipt(transaction);
        return false;
    }
    // Held before the delegate is called, so a receiptDelivered arriving during that call finds
    // it.
    withDelegate_.push_back(transaction);
    delegate_->transactionFinishedWithError(std::nullopt, false, transaction->payment().productIdentifier,
                                            base64Receipt(*transaction));
    return true;
}

void CCSKTransactionHandler::postReceipt(const Ref<SKPaymentTransaction>& transaction) {
    Ref<CCUIDescription> page = purchaseRecordPage(
        {{"productID", transaction->payment().productIdentifier}, {"receipt", base64Receipt(*transaction)}},
        500);
    // Recorded before the post starts, so an answer that comes at once finds its entry.
    receiptPosts_.push_back({page, transaction});
    page->initiatePostWithDelegate(this);
}

void CCSKTransactionHandler::keepReceipt(const Ref<SKPaymentTransaction>& transaction,
                                         const std::string& why) {
    kept_.push_back(transaction);
    platform::logMessage(
        "Quillet Error: the service did not take the receipt of %s (%s); it is sent again when the network "
        "changes or at the next start",
        transaction->payment().productIdentifier.c_str(), why.c_str());
}

void CCSKTransactionHandler::sendKeptReceiptsAgain() {
    // Those not taken this time are kept again, for the next change.
    SKPaymentTransactions kept;
    // Swapped out first: a receipt the service does not take is kept again, and it must land in
    // the new kept_ rather than the list being walked.
    kept.swap(kept_);
    for (const auto& transaction : kept) postReceipt(transaction);
}

void CCSKTransactionHandler::finish(platform::storekit::Store& store, SKPaymentTransaction& transaction) {
    std::string error;
    // A failure is only logged; nothing is retried here.
    if (!store.finishTransaction(&transaction, &error))
        platform::logMessage("Quillet Error: the store did not finish a transaction: %s", error.c_str());
}

bool CCSKTransactionHandler::transactionFailed(const SKPaymentTransaction& transaction) {
    // A failure without an error returns false, so the caller's purchaseEndedWithoutReport covers
    // the current payment.
    if (!delegate_ || !transaction.error()) return false;
    const platform::Error& error = *transaction.error();
    // Only the store's payment-cancelled code counts as a cancellation; any other error is
    // reported as a failure.
    const bool cancelled = error.domain() == platform::storekit::SKErrorDomain &&
                           error.code() == platform::storekit::SKErrorPaymentCancelled;
    delegate_->transactionFinishedWithError(error, cancelled, transaction.payment().productIdentifier,
                                            std::nullopt);
    return true;
}

bool CCSKTransactionHandler::isBeingDelivered(const SKPaymentTransaction& transaction) const {
    const auto same = [&](const SKPaymentTransaction& held) {
        return held.transactionIdentifier() == transaction.transactionIdentifier();
    };
    const auto held = [&](const SKPaymentTransactions& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& transaction) { return same(*transaction); });
    };
    // Compared by transaction identifier, not product, so a second purchase of the same product is
    // not mistaken for one being delivered.
    return held(withDelegate_) || held(kept_) ||
           std::any_of(receiptPosts_.begin(), receiptPosts_.end(),
                       [&](const ReceiptPost& post) { return same(*post.transaction); });
}

void CCSKTransactionHandler::receiptDelivered(const std::string& productId, bool taken) {
    // The first held transaction of that product is taken, since the callback carries only a
    // product identifier.
    auto found = std::find_if(withDelegate_.begin(), withDelegate_.end(), [&](const auto& transaction) {
        return transaction->payment().productIdentifier == productId;
    });
    if (found == withDelegate_.end()) return;
    const Ref<SKPaymentTransaction> transaction = *found;
    withDelegate_.erase(found);
    if (taken)
        finish(*store_, *transaction);
    else
        keepReceipt(transaction, "its page was not answered");
}

void CCSKTransactionHandler::serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) {
    auto found = std::find_if(receiptPosts_.begin(), receiptPosts_.end(),
                              [&](const ReceiptPost& post) { return post.page.get() == data; });
    if (found == receiptPosts_.end()) return;
    // Copied out before erase invalidates the iterator.
    const ReceiptPost post = *found;
    receiptPosts_.erase(found);
    // Any status but kSuccess keeps the receipt, logged as "status" followed by the number.
    if (status == serverDataStatus::kSuccess)
        finish(*store_, *post.transaction);
    else
        keepReceipt(post.transaction, "status " + std::to_string(status));
}

}  // namespace quillet
