#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Decimal.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/UnreadableCopy.h"
#include "platform/foundation/Value.h"

namespace platform::storekit {

/// The domain of the errors of payments.
inline constexpr const char* SKErrorDomain = "SKErrorDomain";
/// SKErrorUnknown: the store could not take the payment.
inline constexpr int SKErrorUnknown = 0;
/// SKErrorPaymentCancelled: the player cancelled the payment.
inline constexpr int SKErrorPaymentCancelled = 2;

/// How a price is written where the product is sold.
struct PriceLocale {
    std::string currencySymbol = "$";
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";
    /// The symbol follows the amount, after a space ("1,99 €"), instead of leading it ("$1.99").
    bool symbolAfterAmount = false;
    int fractionDigits = 2;
};

/// A product of the store as the store describes it to the application.
class SKProduct : public Object {
public:
    struct Description {
        std::string productIdentifier;
        std::string localizedTitle;
        std::string localizedDescription;
        Decimal price;
        PriceLocale priceLocale;
    };

    explicit SKProduct(Description description) : description_(std::move(description)) {}

    const std::string& productIdentifier() const { return description_.productIdentifier; }
    const std::string& localizedTitle() const { return description_.localizedTitle; }
    const std::string& localizedDescription() const { return description_.localizedDescription; }
    const Decimal& price() const { return description_.price; }
    const PriceLocale& priceLocale() const { return description_.priceLocale; }

protected:
    ~SKProduct() override = default;

private:
    const Description description_;
};

struct SKProductsResponse {
    std::vector<Ref<SKProduct>> products;
    /// The identifiers asked for that the store does not sell.
    std::vector<std::string> invalidProductIdentifiers;
};

class SKProductsRequest;

class SKProductsRequestDelegate {
public:
    virtual ~SKProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(SKProductsRequest* request,
                                                   const SKProductsResponse& response) = 0;
};

/// Asks the store for the products of some identifiers; the answer comes later, on the main loop,
/// unless the request was cancelled first.
class SKProductsRequest : public Object {
public:
    explicit SKProductsRequest(std::set<std::string> productIdentifiers)
        : productIdentifiers_(std::move(productIdentifiers)) {}

    void setDelegate(SKProductsRequestDelegate* delegate) { delegate_ = delegate; }
    void start();
    /// No answer reaches the delegate afterwards.
    void cancel() { delegate_ = nullptr; }

protected:
    ~SKProductsRequest() override = default;

private:
    friend class Store;
    void respond(const SKProductsResponse& response);

    const std::set<std::string> productIdentifiers_;
    SKProductsRequestDelegate* delegate_ = nullptr;
};

/// A request to buy a product.
struct SKPayment {
    std::string productIdentifier;
    int quantity = 1;

    static SKPayment paymentWithProduct(const SKProduct& product) { return {product.productIdentifier(), 1}; }
    bool operator==(const SKPayment&) const = default;
};

enum class SKPaymentTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3 };

/// One payment on its way through the payment queue. It stays in the queue, across runs, until the
/// application finishes it.
class SKPaymentTransaction : public Object {
public:
    SKPaymentTransaction(std::string identifier, SKPayment payment)
        : identifier_(std::move(identifier)), payment_(std::move(payment)) {}

    const std::string& transactionIdentifier() const { return identifier_; }
    const SKPayment& payment() const { return payment_; }
    SKPaymentTransactionState transactionState() const { return state_; }
    /// The store's proof of a purchased or restored payment.
    const std::optional<Value::Data>& transactionReceipt() const { return receipt_; }
    /// Why a failed payment failed.
    const std::optional<Error>& error() const { return error_; }

    /// Sets where the payment stands; only the store does this.
    void settle(SKPaymentTransactionState state, std::optional<Value::Data> receipt,
                std::optional<Error> error);

protected:
    ~SKPaymentTransaction() override = default;

private:
    const std::string identifier_;
    const SKPayment payment_;
    SKPaymentTransactionState state_ = SKPaymentTransactionState::Purchasing;
    std::optional<Value::Data> receipt_;
    std::optional<Error> error_;
};

using SKPaymentTransactions = std::vector<Ref<SKPaymentTransaction>>;

class Store;

class SKPaymentTransactionObserver {
public:
    virtual ~SKPaymentTransactionObserver() = default;
    /// Transactions whose state changed, in the order they changed.
    virtual void paymentQueueUpdatedTransactions(Store& store, const SKPaymentTransactions& transactions) = 0;
};

/// The device's store, kept in process: the catalogue of products on sale (none unless one is
/// set, so a real run has nothing to buy), whether payments are allowed, and the payment queue.
/// Transactions that were not finished are kept in the store's own file and come back to the
/// observers at the next start. Every update reaches the observers later, on the main loop; here
/// every payment fails, for there is no store to take it, unless a subclass settles it otherwise.
/// Threads: main thread only.
class Store : public std::enable_shared_from_this<Store> {
public:
    enum class Outcome { Purchased, Failed, Cancelled, Restored };

    /// The store over the file of unfinished transactions at `path`, read at once; a file that
    /// cannot be read is copied aside (platform::keepUnreadableCopy) and the store starts without
    /// any, saving nothing over it while no copy could be made.
    explicit Store(std::string path);
    virtual ~Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The device's store, over the file "StoreTransactions" of the documents folder on first use.
    static std::shared_ptr<Store> shared();
    /// Replaces the device's store (tests install their own).
    static void install(std::shared_ptr<Store> store);

    // The catalogue.
    void setProducts(std::vector<SKProduct::Description> products);
    /// Answers the request later on the main loop: the known products, and the rest as invalid.
    void answerProductsRequest(const Ref<SKProductsRequest>& request,
                               const std::set<std::string>& identifiers);

    // The payment queue.
    bool canMakePayments() const { return paymentsAllowed_; }
    /// As the device's restrictions set it.
    void setCanMakePayments(bool allowed) { paymentsAllowed_ = allowed; }
    /// The first observer added hears of the transactions left unfinished by the last run.
    void addTransactionObserver(SKPaymentTransactionObserver* observer);
    void removeTransactionObserver(SKPaymentTransactionObserver* observer);
    /// A new transaction: the observers hear it purchasing, then settled.
    void addPayment(const SKPayment& payment);
    /// Removes a settled transaction from the queue and its file; a purchasing or unknown one is
    /// refused: false, with the reason in `error`.
    [[nodiscard]] virtual bool finishTransaction(SKPaymentTransaction* transaction,
                                                 std::string* error = nullptr);
    /// The transactions not finished yet, oldest first.
    const SKPaymentTransactions& transactions() const { return transactions_; }

protected:
    /// Decides how a payment ends; here it fails, as no store can be reached.
    virtual void settlePayment(const Ref<SKPaymentTransaction>& transaction);
    /// Settles a transaction as `outcome` says and saves the queue.
    void settle(SKPaymentTransaction& transaction, Outcome outcome);
    /// Tells the observers of the transactions in one update, later on the main loop.
    void deliverUpdate(SKPaymentTransactions transactions);

private:
    /// Settles the payment on the main loop, after the updates already on their way.
    void settleLater(const Ref<SKPaymentTransaction>& transaction);
    void save();

    const std::string path_;
    UnreadableFileGuard unreadableFile_;
    std::vector<Ref<SKProduct>> products_;
    bool paymentsAllowed_ = true;
    std::vector<SKPaymentTransactionObserver*> observers_;
    SKPaymentTransactions transactions_;
    /// The transactions read from the file still wait for the first observer.
    bool owesLastRun_ = false;
    int madeThisRun_ = 0;
};

}  // namespace platform::storekit
