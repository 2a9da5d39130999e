/*
 * Implements an in-process payment queue. addPayment records a transaction, saves it, announces it
 * as purchasing and posts its settlement to the main run loop; settlePayment, which a subclass may
 * override, picks the outcome, settle records it and saves, and deliverUpdate posts each update to
 * the observers later on the same loop. The queue is written to its file through TransactionFile
 * after every change and read back by the constructor, and those transactions wait for the first
 * observer. Posted callbacks hold only a weak reference, so a Store destroyed in the meantime is
 * skipped.
 */
#include "platform/storekit/StoreKit.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SavedFile.h"
#include "platform/storekit/TransactionFile.h"

namespace platform::storekit {

namespace {
// Process-wide; made on first use by shared or replaced by install.
std::shared_ptr<Store> sharedStore;

// A draw of 123456789 for the third payment of a run gives "123456789-3"; the counter keeps
// identifiers of one run apart even if two draws repeat.
std::string newTransactionIdentifier(int madeThisRun) {
    std::random_device random;
    std::uniform_int_distribution<std::uint64_t> digits(100'000'000, 999'999'999);
    return std::to_string(digits(random)) + "-" + std::to_string(madeThisRun);
}

// The receipt is the bytes of a small JSON object naming the transaction and its product.
Value::Data receiptFor(const SKPaymentTransaction& transaction) {
    const std::string text = R"({"transaction-id":")" + transaction.transactionIdentifier() +
                             R"(","product-id":")" + transaction.payment().productIdentifier + R"("})";
    return Value::Data(text.begin(), text.end());
}
}  // namespace

void SKProductsRequest::start() {
    // Answered by whatever store shared returns at this moment.
    Store::shared()->answerProductsRequest(Ref<SKProductsRequest>(this), productIdentifiers_);
}

void SKProductsRequest::respond(const SKProductsResponse& response) {
    if (delegate_) delegate_->productsRequestDidReceiveResponse(this, response);
}

void SKPaymentTransaction::settle(SKPaymentTransactionState state, std::optional<Value::Data> receipt,
                                  std::optional<Error> error) {
    state_ = state;
    receipt_ = std::move(receipt);
    error_ = std::move(error);
}

Store::Store(std::string path) : path_(std::move(path)), unreadableFile_(path_) {
    std::error_code ignored;
    // No file, as on a first run: nothing to load, and owesLastRun_ stays false.
    if (!std::filesystem::exists(path_, ignored)) return;
    std::string error;
    std::optional<SKPaymentTransactions> saved;
    if (const std::optional<std::string> bytes = readSavedFile(path_, savedFileLimit::kRecords, &error))
        saved = transactionsFromFileData(*bytes, &error);
    if (saved) {
        transactions_ = std::move(*saved);
        // A file holding an empty list leaves nothing owed to observers.
        owesLastRun_ = !transactions_.empty();
        return;
    }
    logMessage("Store: %s cannot be read (%s); starting without transactions", path_.c_str(), error.c_str());
    // Unfinished transactions may have been paid for: the file is kept for someone to look at.
    std::string note;
    (void)unreadableFile_.found(&note);  // without a copy, every save tries again
    // The guard's note reports how keeping the copy went.
    if (!note.empty()) logMessage("Store: %s", note.c_str());
}

std::shared_ptr<Store> Store::shared() {
    if (!sharedStore)
        sharedStore = std::make_shared<Store>(
            (std::filesystem::path(FileLocations::documentsPath()) / "StoreTransactions").string());
    return sharedStore;
}

void Store::install(std::shared_ptr<Store> store) { sharedStore = std::move(store); }

void Store::setProducts(std::vector<SKProduct::Description> products) {
    products_.clear();
    for (auto& product : products) products_.push_back(makeRef<SKProduct>(std::move(product)));
}

void Store::answerProductsRequest(const Ref<SKProductsRequest>& request,
                                  const std::set<std::string>& identifiers) {
    SKProductsResponse response;
    // The set is iterated in sorted order, so products and invalid identifiers come out sorted; if
    // the catalogue repeats an identifier, the first match wins.
    for (const std::string& identifier : identifiers) {
        auto found = std::find_if(products_.begin(), products_.end(), [&](const auto& product) {
            return product->productIdentifier() == identifier;
        });
        if (found != products_.end())
            response.products.push_back(*found);
        else
            response.invalidProductIdentifiers.push_back(identifier);
    }
    // The request is captured in the task, so it is still there when the answer runs later on the
    // main loop.
    RunLoop::main().perform([request, response = std::move(response)] { request->respond(response); });
}

void Store::addTransactionObserver(SKPaymentTransactionObserver* observer) {
    // Adding the same observer twice is ignored, so it never hears an update twice.
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
    observers_.push_back(observer);
    // Only the first observer added receives the last run's transactions; later ones do not.
    if (!owesLastRun_) return;
    owesLastRun_ = false;
    // Posted before the settlements below, so observers hear the old transactions before any of
    // them changes.
    deliverUpdate(transactions_);
    // A payment the last run left purchasing is settled now.
    for (const auto& transaction : transactions_)
        if (transaction->transactionState() == SKPaymentTransactionState::Purchasing)
            settleLater(transaction);
}

void Store::removeTransactionObserver(SKPaymentTransactionObserver* observer) {
    std::erase(observers_, observer);
}

void Store::addPayment(const SKPayment& payment) {
    auto transaction = makeRef<SKPaymentTransaction>(newTransactionIdentifier(++madeThisRun_), payment);
    transactions_.push_back(transaction);
    // Saved before anyone hears of it: if the run ends now, the file keeps it Purchasing, and the
    // next run settles it when an observer arrives.
    save();
    deliverUpdate({transaction});
    settleLater(transaction);
}

void Store::settleLater(const Ref<SKPaymentTransaction>& transaction) {
    RunLoop::main().perform([weak = weak_from_this(), transaction] {
        if (std::shared_ptr<Store> self = weak.lock()) self->settlePayment(transaction);
    });
}

bool Store::finishTransaction(SKPaymentTransaction* transaction, std::string* error) {
    auto found = std::find_if(transactions_.begin(), transactions_.end(),
                              [&](const auto& held) { return held.get() == transaction; });
    // A null pointer also ends here, reported as "(none)".
    if (found == transactions_.end())
        return fail(error, "transaction " +
                               (transaction ? transaction->transactionIdentifier() : std::string("(none)")) +
                               " is not in the queue; nothing to finish");
    if (transaction->transactionState() == SKPaymentTransactionState::Purchasing)
        return fail(error, "transaction " + transaction->transactionIdentifier() +
                               " is still purchasing and cannot be finished");
    transactions_.erase(found);
    save();
    return true;
}

void Store::settlePayment(const Ref<SKPaymentTransaction>& transaction) {
    // Every payment ends Failed here.
    settle(*transaction, Outcome::Failed);
    deliverUpdate({transaction});
}

void Store::settle(SKPaymentTransaction& transaction, Outcome outcome) {
    switch (outcome) {
        case Outcome::Purchased:
            transaction.settle(SKPaymentTransactionState::Purchased, receiptFor(transaction), std::nullopt);
            break;
        case Outcome::Restored:
            transaction.settle(SKPaymentTransactionState::Restored, receiptFor(transaction), std::nullopt);
            break;
        case Outcome::Failed:
            transaction.settle(SKPaymentTransactionState::Failed, std::nullopt,
                               Error(SKErrorDomain, SKErrorUnknown, "Cannot connect to the store."));
            break;
        // A cancel keeps the Failed state and differs only in its error code.
        case Outcome::Cancelled:
            transaction.settle(SKPaymentTransactionState::Failed, std::nullopt,
                               Error(SKErrorDomain, SKErrorPaymentCancelled, "The payment was cancelled."));
            break;
    }
    save();
}

void Store::deliverUpdate(SKPaymentTransactions transactions) {
    RunLoop::main().perform([weak = weak_from_this(), transactions = std::move(transactions)] {
        std::shared_ptr<Store> self = weak.lock();
        if (!self) return;
        // An observer may remove itself, or another one, while it hears the update.
        const std::vector<SKPaymentTransactionObserver*> observers = self->observers_;
        for (SKPaymentTransactionObserver* observer : observers)
            if (std::find(self->observers_.begin(), self->observers_.end(), observer) !=
                self->observers_.end())
                observer->paymentQueueUpdatedTransactions(*self, transactions);
    });
}

void Store::save() {
    std::string note;
    // A false answer means an unreadable file is still uncopied, so nothing is written over it.
    const bool clear = unreadableFile_.clearToWrite(&note);
    if (!note.empty()) logMessage("Store: %s", note.c_str());
    if (!clear) return;
    std::string error;
    std::optional<std::string> bytes = fileDataFromTransactions(transactions_, &error);
    // Either a failed encoding or a failed write is only logged; the queue in memory is kept as it
    // is.
    if (!bytes || !writeFileAtomically(path_, *bytes, &error))
        logMessage("Store: %s was not written (%s)", path_.c_str(), error.c_str());
}

}  // namespace platform::storekit
