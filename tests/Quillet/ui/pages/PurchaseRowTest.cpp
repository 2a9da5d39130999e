/*
 * Runs a buy row through the store to the service's receipt post. The page is built from two
 * product rows and keeps only the one whose product the store sells. Selecting it, with a
 * Purchased outcome scripted, blocks and unblocks the host, clears the selection and replaces the
 * page with buy_virtual_currency.cuid. Posting the pushed answer through the real fetch manager
 * then records one purchase carrying the product and a non-empty receipt, and the host's answer
 * finishes the store's transaction.
 */
#include <gtest/gtest.h>

#include "Quillet/core/purchase/CCSKTransactionHandler.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "tests/Quillet/core/purchase/PurchaseFixture.h"
#include "tests/Quillet/ui/pages/PageFixture.h"

namespace {

using platform::Value;
using platform::storekit::Store;
using testsupport::Calls;
using testsupport::RecordingNavHost;

/// The recording session, but the store's products and the fetch manager are the real ones.
class StoreSession : public testsupport::RecordingNavSession {
public:
    StoreSession() { realFetchManager = true; }
    bool isProductKnown(const std::string& productId) override {
        return CCNavSession::isProductKnown(productId);
    }
};

class PurchaseRowTest : public quillet::testing::PurchaseFixture {};

TEST_F(PurchaseRowTest, ABuyRowRunsThroughTheStoreToTheReceiptPost) {
    enableStore();
    StoreSession session;
    session.base = serviceURL("");
    // Fetching is started before anything is queued, so the post queued after the push can go out.
    quillet::CCFetchManager::sharedInstance()->startFetching();
    auto host = platform::makeRef<RecordingNavHost>();
    host->view();
    const std::string pageUrl = serviceURL("market.cuid");
    auto description = pagestest::description(
        pageUrl,
        pagestest::oneGroup({Value(Value::Dictionary{{"type", "row"},
                                                     {"href", "quillet://buyvirtualcurrency?productID=coins"},
                                                     {"productID", "coins"}}),
                             Value(Value::Dictionary{{"type", "row"}, {"productID", "unsold"}})}));
    auto page = platform::makeRef<quillet::CCGenericTableViewController>(
        description, host->formModelForUrlString(pageUrl), host.get(), std::nullopt, std::nullopt, false);
    // Two rows were given; "unsold" is not among the store's products, so only the buy row is
    // counted.
    ASSERT_EQ(description->itemsInGroup(0), 1) << "the row of a product the store does not sell is gone";

    // One Purchased outcome is scripted, so the store completes the payment the row starts.
    store_->scriptOutcomes({Store::Outcome::Purchased});
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
    ASSERT_TRUE(runUntil([&] { return !host->pushed.empty(); }));
    EXPECT_EQ(host->calls, (Calls{"block", "unblock", "clear selection",
                                  "replace " + serviceURL("buy_virtual_currency.cuid")}));

    // The host shows the service's answer to the purchase record, which carries the receipt.
    quillet::CCFetchManager::sharedInstance()->queueServerDataForPost(host->pushed.back());
    ASSERT_TRUE(runUntil([&] { return purchaseRecords().size() == 1; }));
    const Value record = purchaseRecords()[0];
    EXPECT_EQ(record["productID"], Value("coins"));
    EXPECT_FALSE(record["receipt"].stringValue().empty());
    // Reporting the purchase as answered lets the store's transaction be finished, which empties
    // its list.
    host->purchaseAnswered(true);
    EXPECT_TRUE(runUntil([&] { return store_->transactions().empty(); })) << "the purchase is finished";
    page->willDealloc();
}

}  // namespace
