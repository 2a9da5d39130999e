#include <gtest/gtest.h>

#include <algorithm>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/purchase/CCNavControllerPurchase.h"
#include "Quillet/core/purchase/CCSKProductInfo.h"
#include "Quillet/core/purchase/CCSKTransactionHandler.h"
#include "Quillet/system/Reachability/Reachability.h"
#include "tests/Quillet/core/purchase/PurchaseFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using platform::storekit::SKPaymentTransactions;
using Outcome = platform::storekit::Store::Outcome;

/// Keeps the transactions of every update, so a test can look at them after they were finished.
class TransactionLog : public platform::storekit::SKPaymentTransactionObserver {
public:
    // Settled transactions in arrival order; holding them lets their receipts and identifiers be
    // read after the store has finished them.
    SKPaymentTransactions seen;
    void paymentQueueUpdatedTransactions(platform::storekit::Store&,
                                         const SKPaymentTransactions& update) override {
        // Purchasing updates are skipped, so each transaction appears once, when it settles.
        for (const auto& transaction : update)
            if (transaction->transactionState() != platform::storekit::SKPaymentTransactionState::Purchasing)
                seen.push_back(transaction);
    }
};

class CCSKTransactionHandlerTest : public PurchaseFixture {
protected:
    CCSKTransactionHandlerTest() {
        enableStore();
        // The destructor removes the observer again, because log_ is destroyed before the
        // fixture's store.
        store_->addTransactionObserver(&log_);
    }
    ~CCSKTransactionHandlerTest() override { store_->removeTransactionObserver(&log_); }

    static CCSKTransactionHandler& handler() { return *CCSKTransactionHandler::sharedInstance(); }
    // The record the service receives for a purchase that ended with a receipt.
    static Value receiptRecord(const std::string& product, const std::string& receipt) {
        return Value(Value::Dictionary{{"productID", product}, {"receipt", receipt}});
    }
    /// The identifiers of the transactions seen, in order.
    std::vector<std::string> seenIdentifiers() const {
        std::vector<std::string> ids;
        for (const auto& transaction : log_.seen) ids.push_back(transaction->transactionIdentifier());
        return ids;
    }
    /// Runs until the service took that many records and the host heard its answers.
    bool recordsArrive(std::size_t count) {
        // Waits for both the service's records and the host's answers, because the two arrive
        // independently.
        return runUntil([&] { return purchaseRecords().size() == count && host_.answered(); });
    }

    TransactionLog log_;
    RecordingPurchaseHost host_;
    // Built from host_, which is declared before it and so already exists when this member is
    // constructed.
    CCNavControllerPurchase purchase_{host_};
};

TEST_F(CCSKTransactionHandlerTest,
       TwoPurchasesInOneUpdateGoTheFirstQuietlyToTheServiceAndTheLastToTheDelegate) {
    // Holding updates lets the outside coins payment and the interface's gems payment settle in
    // one update.
    store_->holdUpdates();
    store_->scriptOutcomes({Outcome::Purchased, Outcome::Purchased});
    store_->addPayment({"coins", 1});  // a purchase begun elsewhere, settled in the same update
    EXPECT_TRUE(purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=gems"));
    // A second purchase is refused while the first is under way.
    EXPECT_FALSE(handler().canInitiateTransaction()) << "a purchase is under way";
    runFor(0);
    store_->releaseHeldUpdates();
    ASSERT_TRUE(runUntil([&] { return log_.seen.size() == 2; }));
    ASSERT_TRUE(recordsArrive(2));
    // Waits for both transactions to be finished, so that the finish requests below are complete.
    runUntil([&] { return store_->transactions().empty(); });

    const std::string coinsReceipt = receiptText(*log_.seen[0]);
    const std::string gemsReceipt = receiptText(*log_.seen[1]);
    // Only the interface's purchase, the last one in the update, opens the page. The coins receipt
    // is posted without any host call.
    EXPECT_EQ(host_.calls, (Lines{"block", "unblock", "clear selection",
                                  "push " + serviceURL("buy_virtual_currency.cuid")}));
    ASSERT_EQ(host_.pages.size(), 1u);
    EXPECT_EQ(JSONValue(host_.pages[0]), receiptRecord("gems", gemsReceipt))
        << "the delegate's page carries its receipt";
    const std::vector<Value> records = purchaseRecords();
    EXPECT_NE(std::find(records.begin(), records.end(), receiptRecord("coins", coinsReceipt)), records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), receiptRecord("gems", gemsReceipt)), records.end());
    // The two posts race: either may be answered first.
    std::vector<std::string> finished = store_->finishRequests();
    std::vector<std::string> seen = seenIdentifiers();
    std::sort(finished.begin(), finished.end());
    std::sort(seen.begin(), seen.end());
    // Sorting removes the race; each settled transaction must be finished exactly once.
    EXPECT_EQ(finished, seen) << "each finished once, after the service took it";
    EXPECT_TRUE(handler().canInitiateTransaction());
}

TEST_F(CCSKTransactionHandlerTest, EndingsWithoutAReceipt) {
    struct Case {
        const char* name;
        Outcome outcome;
        Lines hostCalls;
        /// The record the service takes, if any.
        std::optional<Value> record;
    };
    const std::string page = "push " + serviceURL("buy_virtual_currency.cuid");
    // A cancelled purchase sends no record and shows no page. A failed one posts a record with the
    // store's error and shows the page that answers it.
    const Case cases[] = {
        {"cancelled: nothing shown",
         Outcome::Cancelled,
         {"block", "unblock", "clear selection"},
         std::nullopt},
        {"failed: the failure record's answer shown",
         Outcome::Failed,
         {"block", "unblock", "clear selection", page},
         Value(Value::Dictionary{{"productID", "coins"}, {"error", "Cannot connect to the store."}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.calls.clear();
        log_.seen.clear();
        // Records accumulate across cases, so each case counts from its own starting size.
        const std::size_t before = purchaseRecords().size();
        const std::vector<std::string> finishedBefore = store_->finishRequests();
        store_->scriptOutcomes({c.outcome});
        EXPECT_TRUE(
            purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=coins"));
        ASSERT_TRUE(runUntil([&] { return log_.seen.size() == 1 && host_.answered(); }));
        if (c.record) {
            ASSERT_TRUE(recordsArrive(before + 1));
        }
        EXPECT_EQ(host_.calls, c.hostCalls);
        const std::vector<Value> records = purchaseRecords();
        EXPECT_EQ(records.size(), before + (c.record ? 1 : 0));
        // The size check guards records.back() in case the expected record never arrived.
        if (c.record && records.size() > before) {
            EXPECT_EQ(records.back(), *c.record);
        }
        EXPECT_TRUE(store_->transactions().empty()) << "finished at once";
        EXPECT_TRUE(handler().canInitiateTransaction());
    }
}

// A restored transaction begun outside the interface is finished, and the host and the service
// hear nothing about it.
TEST_F(CCSKTransactionHandlerTest, ARestoredTransactionIsFinishedWithoutTellingAnyone) {
    handler().setDelegate(&purchase_);
    store_->scriptOutcomes({Outcome::Restored});
    store_->addPayment({"coins", 1});
    ASSERT_TRUE(runUntil([&] { return store_->transactions().empty(); }));
    runFor(1);
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_TRUE(purchaseRecords().empty());
    EXPECT_EQ(store_->finishRequests(), seenIdentifiers());
}

// A purchase whose update ends without a page still returns the purchaser's input through block,
// unblock and clear selection. The handler is free again afterwards.
TEST_F(CCSKTransactionHandlerTest, ThePurchasersInputComesBackWhenItsPurchaseEndsWithNothingToShow) {
    {
        SCOPED_TRACE("restored");
        store_->scriptOutcomes({Outcome::Restored});
        EXPECT_TRUE(
            purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=coins"));
        ASSERT_TRUE(runUntil([&] { return log_.seen.size() == 1; }));
        runFor(1);
        EXPECT_EQ(host_.calls, (Lines{"block", "unblock", "clear selection"}));
        EXPECT_TRUE(purchaseRecords().empty());
        EXPECT_TRUE(handler().canInitiateTransaction());
    }
    {
        SCOPED_TRACE("settled quietly in an update that a restored purchase ends");
        host_.calls.clear();
        store_->holdUpdates();
        // The gems purchase settles first and the outside restore settles last in the same update.
        // The gems receipt is still posted, but no page opens.
        store_->scriptOutcomes({Outcome::Purchased, Outcome::Restored});
        EXPECT_TRUE(
            purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=gems"));
        store_->addPayment({"coins", 1});  // a restore begun elsewhere
        runFor(0);
        store_->releaseHeldUpdates();
        ASSERT_TRUE(runUntil([&] { return purchaseRecords().size() == 1; }));
        EXPECT_EQ(purchaseRecords()[0]["productID"], Value("gems"))
            << "the quiet receipt reached the service";
        EXPECT_EQ(host_.calls, (Lines{"block", "unblock", "clear selection"}));
        EXPECT_TRUE(handler().canInitiateTransaction());
    }
}

TEST_F(CCSKTransactionHandlerTest, CommandsThatStartNoPurchase) {
    struct Case {
        const char* name;
        std::string command;
        bool paymentsAllowed;
        bool answer;
        Lines hostCalls;
    };
    const std::string dialog = "dialog Unable to Purchase [OK]";
    // A command without a product id is answered true and does nothing. Disabled payments give a
    // dialog without blocking. A product the store does not sell blocks, unblocks, and then shows
    // the dialog.
    const Case cases[] = {
        {"no product named", "quillet://buyvirtualcurrency", true, true, {}},
        {"no product in the query", "quillet://buyvirtualcurrency?price=1", true, true, {}},
        {"payments not allowed",
         "quillet://buyvirtualcurrency?productID=coins",
         false,
         false,
         {"clear selection", dialog}},
        {"a product the store does not sell",
         "quillet://buyvirtualcurrency?productID=hats",
         true,
         false,
         {"block", "unblock", "clear selection", dialog}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.calls.clear();
        // The last case turns payments back on for the tests that follow.
        store_->setCanMakePayments(c.paymentsAllowed);
        EXPECT_EQ(purchase_.initiateInAppPurchaseWithUrlString(c.command), c.answer);
        EXPECT_EQ(host_.calls, c.hostCalls);
        runFor(1);
        EXPECT_TRUE(store_->transactions().empty()) << "no payment was made";
        EXPECT_TRUE(log_.seen.empty());
    }
}

TEST_F(CCSKTransactionHandlerTest, ASecondPurchaseWaitsForTheFirst) {
    // Held updates keep the first purchase pending, so the second one must be refused with a
    // dialog.
    store_->holdUpdates();
    ASSERT_TRUE(purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=coins"));
    host_.calls.clear();
    EXPECT_FALSE(purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=gems"));
    EXPECT_EQ(host_.calls, (Lines{"clear selection", "dialog Unable to Purchase [OK]"}));
    EXPECT_EQ(store_->transactions().size(), 1u);
}

// When the service does not take a receipt, the transaction is kept unfinished. It is sent again
// at the next start or after a reachability change, and it is finished exactly once.
TEST_F(CCSKTransactionHandlerTest, AReceiptTheServiceDidNotTakeIsSentAgainAndFinishedOnce) {
    struct Case {
        const char* name;
        /// The purchase is the interface's (its page's post fails), or made elsewhere (the quiet
        /// post is answered 500).
        bool throughInterface;
        /// Sent again at the next start, or when the network changes.
        bool restart;
    };
    const Case cases[] = {
        {"interface, next start", true, true},
        {"quiet, next start", false, true},
        {"quiet, network change", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture errors;
        const std::size_t before = purchaseRecords().size();
        const std::vector<std::string> finishedBefore = store_->finishRequests();
        store_->scriptOutcomes({Outcome::Purchased});
        if (c.throughInterface) {
            // Makes the interface's page post fail, so the service takes nothing.
            host_.reachesService = false;
            ASSERT_TRUE(
                purchase_.initiateInAppPurchaseWithUrlString("quillet://buyvirtualcurrency?productID=coins"));
        } else {
            service_.scriptReplies("buy_virtual_currency.cuid", {testsupport::HttpReply::withStatus(500)});
            store_->addPayment({"coins", 1});
        }
        // The logged error is the signal that the receipt was refused.
        ASSERT_TRUE(runUntil([&] {
            return !errors.lines().empty() &&
                   errors.lines().back().find("not take the receipt") != std::string::npos;
        }));
        EXPECT_EQ(purchaseRecords().size(), before);
        ASSERT_EQ(store_->transactions().size(), 1u) << "kept unfinished";
        const std::string id = store_->transactions()[0]->transactionIdentifier();
        // No finish request was made while the service had not taken the record.
        EXPECT_EQ(store_->finishRequests(), finishedBefore);

        std::vector<std::string> finishedAfter = finishedBefore;
        if (c.restart) {
            store_->removeTransactionObserver(&log_);
            restart();
            store_->addTransactionObserver(&log_);
            // After the restart the store's finish list starts empty, so only this transaction is
            // expected in it.
            finishedAfter.clear();
        } else {
            platform::NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification);
        }
        ASSERT_TRUE(runUntil([&] { return store_->transactions().empty(); }));
        ASSERT_EQ(purchaseRecords().size(), before + 1) << "sent again";
        EXPECT_EQ(purchaseRecords().back()["productID"].stringValue(), "coins");
        finishedAfter.push_back(id);
        EXPECT_EQ(store_->finishRequests(), finishedAfter) << "finished once";
        // Lets the interface reach the service again in the next case.
        host_.reachesService = true;
    }
}

}  // namespace
}  // namespace quillet::testing
