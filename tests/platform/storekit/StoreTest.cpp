#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/storekit/ScriptedStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace platform::storekit {
namespace {

using State = SKPaymentTransactionState;
using Outcome = Store::Outcome;

/// Writes down every update it hears: each transaction as "<product> <state>".
class RecordingObserver : public SKPaymentTransactionObserver {
public:
    std::vector<std::vector<std::string>> updates;
    SKPaymentTransactions last;

    void paymentQueueUpdatedTransactions(Store&, const SKPaymentTransactions& transactions) override {
        std::vector<std::string> update;
        for (const auto& transaction : transactions)
            update.push_back(transaction->payment().productIdentifier + " " +
                             std::to_string(static_cast<int>(transaction->transactionState())));
        updates.push_back(update);
        last = transactions;
    }
};

class RecordingRequestDelegate : public SKProductsRequestDelegate {
public:
    std::optional<SKProductsResponse> response;
    void productsRequestDidReceiveResponse(SKProductsRequest*, const SKProductsResponse& received) override {
        response = received;
    }
};

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { drain(); }
    ~StoreTest() override {
        drain();
        Store::install(nullptr);
    }

    static void drain() {
        while (RunLoop::main().runOnce()) {
        }
    }
    std::string path() const { return (folder_.path() / "StoreTransactions").string(); }
    std::shared_ptr<ScriptedStore> open() { return std::make_shared<ScriptedStore>(path()); }

    testsupport::TempFolder folder_;
};

TEST_F(StoreTest, EachOutcomeSettlesThePaymentAfterItWasHeardPurchasing) {
    struct Case {
        Outcome outcome;
        State state;
        bool receipt;
        std::optional<int> errorCode;
    };
    const Case cases[] = {
        {Outcome::Purchased, State::Purchased, true, std::nullopt},
        {Outcome::Restored, State::Restored, true, std::nullopt},
        {Outcome::Failed, State::Failed, false, SKErrorUnknown},
        {Outcome::Cancelled, State::Failed, false, SKErrorPaymentCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        auto store = open();
        RecordingObserver observer;
        store->addTransactionObserver(&observer);
        store->scriptOutcomes({c.outcome});
        store->addPayment({"coins", 1});
        drain();
        const std::string settled = "coins " + std::to_string(static_cast<int>(c.state));
        EXPECT_EQ(observer.updates, (std::vector<std::vector<std::string>>{{"coins 0"}, {settled}}));
        ASSERT_EQ(observer.last.size(), 1u);
        const auto& transaction = observer.last[0];
        EXPECT_EQ(transaction->transactionReceipt().has_value(), c.receipt);
        EXPECT_EQ(transaction->error() ? std::optional<int>(transaction->error()->code()) : std::nullopt,
                  c.errorCode);
        EXPECT_TRUE(store->finishTransaction(transaction.get()));
        EXPECT_TRUE(store->transactions().empty());
        std::filesystem::remove(path());
    }
}

TEST_F(StoreTest, UnscriptedPaymentsFailAsNoStoreCanBeReached) {
    auto store = std::make_shared<Store>(path());
    RecordingObserver observer;
    store->addTransactionObserver(&observer);
    store->addPayment({"coins", 1});
    drain();
    ASSERT_EQ(observer.updates.size(), 2u);
    EXPECT_EQ(observer.updates[1], std::vector<std::string>{"coins 2"});
    EXPECT_EQ(observer.last[0]->error()->code(), SKErrorUnknown);
}

TEST_F(StoreTest, UnfinishedTransactionsComeBackToTheFirstObserverOfTheNextRun) {
    {
        auto store = open();
        RecordingObserver observer;
        store->addTransactionObserver(&observer);
        store->scriptOutcomes({Outcome::Purchased, Outcome::Purchased, Outcome::Restored});
        for (const char* product : {"coins", "gems", "hats"}) store->addPayment({product, 1});
        drain();
        ASSERT_TRUE(store->finishTransaction(observer.last[0].get()));  // the restored hats
        store->removeTransactionObserver(&observer);
    }
    auto store = open();
    ASSERT_EQ(store->transactions().size(), 2u);
    RecordingObserver first;
    RecordingObserver second;
    store->addTransactionObserver(&first);
    store->addTransactionObserver(&second);
    drain();
    const std::vector<std::vector<std::string>> expected{{"coins 1", "gems 1"}};
    EXPECT_EQ(first.updates, expected) << "one update, in the order they were made";
    EXPECT_EQ(second.updates, expected);
    EXPECT_TRUE(first.last[0]->transactionReceipt());

    // Handed over once: a later observer hears nothing of them.
    RecordingObserver later;
    store->addTransactionObserver(&later);
    drain();
    EXPECT_TRUE(later.updates.empty());
}

TEST_F(StoreTest, APaymentLeftPurchasingIsSettledInTheNextRun) {
    {
        auto store = open();
        store->addPayment({"coins", 1});  // the run ends before the store settles it
    }
    drain();
    auto store = open();
    store->scriptOutcomes({Outcome::Purchased});
    RecordingObserver observer;
    store->addTransactionObserver(&observer);
    drain();
    EXPECT_EQ(observer.updates, (std::vector<std::vector<std::string>>{{"coins 0"}, {"coins 1"}}));
}

TEST_F(StoreTest, HeldPaymentsAreDeliveredTogetherInOneUpdate) {
    auto store = open();
    RecordingObserver observer;
    store->addTransactionObserver(&observer);
    store->holdUpdates();
    store->scriptOutcomes({Outcome::Purchased, Outcome::Cancelled});
    store->addPayment({"coins", 1});
    store->addPayment({"gems", 1});
    drain();
    store->releaseHeldUpdates();
    drain();
    EXPECT_EQ(observer.updates,
              (std::vector<std::vector<std::string>>{{"coins 0"}, {"gems 0"}, {"coins 1", "gems 2"}}));
}

TEST_F(StoreTest, OnlySettledTransactionsOfTheQueueAreFinished) {
    auto store = open();
    RecordingObserver observer;
    store->addTransactionObserver(&observer);
    store->scriptOutcomes({Outcome::Purchased});
    store->addPayment({"coins", 1});
    ASSERT_EQ(store->transactions().size(), 1u);
    Ref<SKPaymentTransaction> transaction = store->transactions()[0];  // not settled yet
    testsupport::LogCapture log;
    std::string error;
    EXPECT_FALSE(store->finishTransaction(transaction.get(), &error));
    EXPECT_NE(error.find("still purchasing"), std::string::npos) << error;
    EXPECT_EQ(store->transactions().size(), 1u) << "a purchasing transaction stays";
    drain();
    EXPECT_TRUE(store->finishTransaction(transaction.get()));
    EXPECT_FALSE(store->finishTransaction(transaction.get(), &error)) << "finished once only";
    EXPECT_NE(error.find("not in the queue"), std::string::npos) << error;
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(log.lines().empty()) << "the caller decides what to log";
    EXPECT_TRUE(open()->transactions().empty()) << "the file holds none";
}

TEST_F(StoreTest, AnObserverRemovedBeforeAnUpdateArrivesHearsNothing) {
    auto store = open();
    RecordingObserver observer;
    store->addTransactionObserver(&observer);
    store->addPayment({"coins", 1});
    store->removeTransactionObserver(&observer);
    drain();
    EXPECT_TRUE(observer.updates.empty());
}

TEST_F(StoreTest, AnUnreadableFileIsCopiedAsideBeforeAnythingIsWrittenOverIt) {
    const std::string garbage = "bplist00 this is not a list of transactions";
    folder_.writeText("StoreTransactions", garbage);
    testsupport::LogCapture log;
    auto store = open();
    EXPECT_TRUE(store->transactions().empty());
    const std::vector<std::string> copies = folder_.unreadableCopiesOf("StoreTransactions");
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos);
    EXPECT_EQ(log.lines()[1], "Store: kept the unreadable file as " + copies[0]);
    store->addPayment({"coins", 1});
    drain();
    EXPECT_EQ(folder_.unreadableCopiesOf("StoreTransactions"), copies);
    EXPECT_EQ(folder_.read(copies[0]), garbage);
    EXPECT_EQ(open()->transactions().size(), 1u);
}

TEST_F(StoreTest, AProductsRequestIsAnsweredFromTheCatalogue) {
    auto store = open();
    Store::install(store);
    store->setProducts({{"coins", "Coins", "A bag of coins", *Decimal::fromText("0.99"), {}}});
    RecordingRequestDelegate delegate;
    auto request = makeRef<SKProductsRequest>(std::set<std::string>{"coins", "gems"});
    request->setDelegate(&delegate);
    request->start();
    EXPECT_FALSE(delegate.response) << "the answer comes later";
    drain();
    ASSERT_TRUE(delegate.response);
    ASSERT_EQ(delegate.response->products.size(), 1u);
    EXPECT_EQ(delegate.response->products[0]->localizedTitle(), "Coins");
    EXPECT_EQ(delegate.response->invalidProductIdentifiers, std::vector<std::string>{"gems"});

    RecordingRequestDelegate cancelled;
    auto again = makeRef<SKProductsRequest>(std::set<std::string>{"coins"});
    again->setDelegate(&cancelled);
    again->start();
    again->cancel();
    drain();
    EXPECT_FALSE(cancelled.response);
}

TEST_F(StoreTest, TheDeviceStoreSellsNothing) {
    const std::string documents = FileLocations::documentsPath();
    FileLocations::setDocumentsPath(folder_.path().string());
    RecordingRequestDelegate delegate;
    auto request = makeRef<SKProductsRequest>(std::set<std::string>{"coins"});
    request->setDelegate(&delegate);
    request->start();
    drain();
    ASSERT_TRUE(delegate.response);
    EXPECT_TRUE(delegate.response->products.empty());
    FileLocations::setDocumentsPath(documents);
}

}  // namespace
}  // namespace platform::storekit
