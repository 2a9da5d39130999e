#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Ref.h"
#include "platform/storekit/StoreKit.h"

namespace quillet {

template <class T>
class CCSharedInstance;

/// Told how the purchase it started ended.
class CCSKTransactionObserver {
public:
    virtual ~CCSKTransactionObserver() = default;
    /// A purchase: no error and the receipt in Base64, which the observer brings to the service and
    /// then reports with CCSKTransactionHandler::receiptDelivered. A failure: the store's error,
    /// `wasCancelled` when the player cancelled, and no receipt.
    virtual void transactionFinishedWithError(const std::optional<platform::Error>& error, bool wasCancelled,
                                              const std::string& productId,
                                              const std::optional<std::string>& base64Receipt) = 0;
    /// The purchase the observer started ended with nothing to report: it was restored, or settled
    /// quietly in an update whose last transaction was another. The observer stops waiting for it.
    virtual void purchaseEndedWithoutReport(const std::string& productId) = 0;
};

/// Buys the virtual-currency products the store knows and brings their receipts to the service.
/// A purchased transaction stays unfinished in the store's queue until the service took its
/// receipt; a receipt the service did not take is sent again when the network changes, and, as
/// its purchase is still unfinished, when the store hands it back at the next start. The last transaction of
/// an update goes to the delegate when there is one; the others, and the last without a delegate, are posted
/// quietly ("buy_virtual_currency.cuid", the record
/// {"productID", "receipt"}). Restored transactions and failed ones are finished at once.
/// Threads: main thread only, but for sharedInstance and releaseSharedInstance.
class CCSKTransactionHandler : private platform::storekit::SKPaymentTransactionObserver,
                               private CCServerDataHTTPDelegate {
public:
    /// Made on first use, observing the store's payment queue.
    static CCSKTransactionHandler* sharedInstance();
    /// nullptr when none was made.
    static CCSKTransactionHandler* existingInstance();
    static void releaseSharedInstance();

    /// The products are known and the store allows payments.
    bool canMakePayments() const;
    /// canMakePayments, and no purchase under way.
    bool canInitiateTransaction() const { return canMakePayments() && !currentPayment_; }
    /// Starts buying the product; false, with nothing started, when it is not among the known ones.
    bool initiateTransactionWithId(const std::string& productId);
    /// The delegate's post of the purchase's receipt ended: the service took it, or the purchase
    /// waits for the next start.
    void receiptDelivered(const std::string& productId, bool taken);

    CCSKTransactionObserver* delegate() const { return delegate_; }
    void setDelegate(CCSKTransactionObserver* delegate) { delegate_ = delegate; }

private:
    friend class CCSharedInstance<CCSKTransactionHandler>;
    CCSKTransactionHandler();
    /// Stops observing; receipts still being posted wait for the next start.
    ~CCSKTransactionHandler() override;

    void paymentQueueUpdatedTransactions(
        platform::storekit::Store& store,
        const platform::storekit::SKPaymentTransactions& transactions) override;
    /// Whether the delegate was told.
    bool transactionCompleted(const platform::Ref<platform::storekit::SKPaymentTransaction>& transaction,
                              bool tellServerSilently);
    bool transactionFailed(const platform::storekit::SKPaymentTransaction& transaction);
    /// A restored purchase asks nothing of the service or the delegate: the queue's walk finishes
    /// it like any other that ended.
    void transactionRestored(const platform::storekit::SKPaymentTransaction&) {}
    /// Posts the receipt record quietly.
    void postReceipt(const platform::Ref<platform::storekit::SKPaymentTransaction>& transaction);
    /// Keeps a purchase whose receipt the service did not take, for the next change of the network.
    void keepReceipt(const platform::Ref<platform::storekit::SKPaymentTransaction>& transaction,
                     const std::string& why);
    void sendKeptReceiptsAgain();
    /// Takes a transaction out of the store's queue; one the store refuses is logged.
    static void finish(platform::storekit::Store& store,
                       platform::storekit::SKPaymentTransaction& transaction);
    /// Its receipt is on its way to the service already, or kept to be sent again.
    bool isBeingDelivered(const platform::storekit::SKPaymentTransaction& transaction) const;
    void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) override;

    struct ReceiptPost {
        platform::Ref<CCUIDescription> page;
        platform::Ref<platform::storekit::SKPaymentTransaction> transaction;
    };

    const std::shared_ptr<platform::storekit::Store> store_;
    CCSKTransactionObserver* delegate_ = nullptr;
    std::optional<platform::storekit::SKPayment> currentPayment_;
    std::vector<ReceiptPost> receiptPosts_;
    /// Purchases whose receipts the delegate is bringing to the service.
    platform::storekit::SKPaymentTransactions withDelegate_;
    /// Purchases whose receipts the service did not take.
    platform::storekit::SKPaymentTransactions kept_;
};

/// The service's page that takes a purchase record.
std::optional<platform::net::URL> buyVirtualCurrencyURL();
/// The page posting a purchase record, fetched at `priority`.
platform::Ref<CCUIDescription> purchaseRecordPage(const platform::Value::Dictionary& record, int priority);

}  // namespace quillet
