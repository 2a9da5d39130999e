/*
 * Builds the purchase test environment: a session, a scripted store selling "coins" and "gems"
 * installed as the device's store, and a navigation host that records each call as a text line.
 * The constructor activates the session before opening the store. enableStore names the products
 * in the kStoreProducts setting and runs the loop until the product information is up to date.
 * restart releases the shared transaction handler and product information, then reopens a store
 * over the same file and enables it again. RecordingPurchaseHost posts each pushed page, holds it
 * until the delegate reports a status, and passes success to the stored callback.
 */
#include "tests/Quillet/core/purchase/PurchaseFixture.h"

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/purchase/CCSKProductInfo.h"
#include "platform/bytes/Base64.h"
#include "platform/foundation/RunLoop.h"

namespace quillet::testing {

using platform::Value;
using platform::storekit::ScriptedStore;
using platform::storekit::SKProduct;

void RecordingPurchaseHost::displayOneButtonDialog(const std::string& title, const std::string& body,
                                                   const std::string& button) {
    // Only the title and button go into the record; the body is only checked to be non-empty.
    calls.push_back("dialog " + title + " [" + button + "]");
    EXPECT_FALSE(body.empty());
}

void RecordingPurchaseHost::pushViewInPlaceOfLastPage(CCUIDescription* page,
                                                      std::function<void(bool)> answered) {
    // A page without a URL is recorded as "(no URL)" rather than dereferencing a null URL.
    calls.push_back("push " + (page->_url ? page->_url->absoluteString() : std::string("(no URL)")));
    pages.push_back(page->_postData.value_or(""));
    // Holding the page keeps answered() false until the status callback clears it.
    page_ = page;
    answered_ = std::move(answered);
    // With reachesService false, the failure is reported at once without posting, so answered_
    // receives false before this call returns.
    if (!reachesService) return serverDataFinishedNetworkOpWithStatus(page, serverDataStatus::kFailed);
    // The host is the delegate, so the outcome arrives through
    // serverDataFinishedNetworkOpWithStatus.
    page->initiatePostWithDelegate(this);
}

void RecordingPurchaseHost::serverDataFinishedNetworkOpWithStatus(CCAbstractServerData*, int status) {
    // page_ is cleared before the callback runs, so answered() is already true inside it; only
    // kSuccess counts as true.
    page_ = nullptr;
    answered_(status == serverDataStatus::kSuccess);
}

PurchaseFixture::PurchaseFixture() {
    activatedSession();
    openStore();
}

void PurchaseFixture::openStore() {
    // The store reads and writes the file at storePath(), so the new store that restart opens sees
    // the earlier transactions.
    store_ = std::make_shared<ScriptedStore>(storePath());
    // Each price is parsed from text and dereferenced, so the text must parse.
    store_->setProducts({{"coins", "Bag of Coins", "100 coins", *platform::Decimal::fromText("0.99"), {}},
                         {"gems", "Gems", "10 gems", *platform::Decimal::fromText("1234.5"), {}}});
    platform::storekit::Store::install(store_);
}

PurchaseFixture::~PurchaseFixture() {
    CCSKTransactionHandler::releaseSharedInstance();
    CCSKProductInfo::releaseSharedInstance();
    // The singletons are released first, and the main loop is drained next, so queued work still
    // runs while the store is installed; uninstalling comes last.
    while (platform::RunLoop::main().runOnce()) {
    }
    platform::storekit::Store::install(nullptr);
}

void PurchaseFixture::enableStore() {
    Value::Array ids;
    // The ids come from the virtual products(), so a derived fixture can change what the setting
    // names.
    for (const std::string& id : products()) ids.push_back(Value(id));
    session().activateQuilletSetting(workaround::kStoreProducts, Value(std::move(ids)));
    // Fails the expectation, without stopping the test, if the store never answers.
    EXPECT_TRUE(runUntil([] { return CCSKProductInfo::sharedInstance()->productInfoIsUpToDate(); }));
}

void PurchaseFixture::restart() {
    CCSKTransactionHandler::releaseSharedInstance();
    CCSKProductInfo::releaseSharedInstance();
    openStore();
    enableStore();
}

std::vector<Value> PurchaseFixture::purchaseRecords() const {
    std::vector<Value> records;
    for (const auto& received : service_.received())
        if (received.request == "buy_virtual_currency.cuid")
            records.push_back(JSONValue(received.value).value_or(Value()));
    return records;
}

std::string PurchaseFixture::receiptText(const platform::storekit::SKPaymentTransaction& transaction) {
    // Dereferences the receipt, so the transaction must carry one.
    const auto& receipt = *transaction.transactionReceipt();
    return platform::bytes::base64Encode(
        std::string_view(reinterpret_cast<const char*>(receipt.data()), receipt.size()));
}

std::string PurchaseFixture::storePath() const { return (documents_.path() / "StoreTransactions").string(); }

}  // namespace quillet::testing
