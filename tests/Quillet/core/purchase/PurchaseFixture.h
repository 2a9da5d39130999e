#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/purchase/CCNavControllerPurchase.h"
#include "platform/storekit/ScriptedStore.h"
#include "tests/Quillet/core/session/SessionFixture.h"

namespace quillet::testing {

/// A navigation controller as the purchase sees it, writing down every call. A pushed page is
/// posted to the service for real, and its answer reported as the screens would.
class RecordingPurchaseHost : public CCNavControllerPurchaseHost, private CCServerDataHTTPDelegate {
public:
    Lines calls;
    /// The post data of each page pushed.
    std::vector<std::string> pages;
    /// The pushed pages post their records; false lets them fail as if the service were away.
    bool reachesService = true;

    void blockUserInput(bool block) override { calls.push_back(block ? "block" : "unblock"); }
    void clearTopTableSelection() override { calls.push_back("clear selection"); }
    void displayOneButtonDialog(const std::string& title, const std::string& body,
                                const std::string& button) override;
    void pushViewInPlaceOfLastPage(CCUIDescription* page, std::function<void(bool)> answered) override;
    /// Whether every pushed page has had its answer.
    bool answered() const { return !page_; }

private:
    void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) override;

    platform::Ref<CCUIDescription> page_;
    std::function<void(bool)> answered_;
};

/// The session against the fake service with a store of the test's scripting selling "coins" and
/// "gems", workaround setting 6 naming `products()`, and the product information up to date.
class PurchaseFixture : public SessionFixture {
protected:
    PurchaseFixture();
    ~PurchaseFixture() override;

    /// The ids setting 6 names.
    virtual std::vector<std::string> products() const { return {"coins", "gems"}; }
    /// Sets workaround setting 6 to the products and waits for the store's answer.
    void enableStore();
    /// A new run: the handler and the product information go, a store over the same file comes,
    /// and the store is enabled again.
    void restart();
    /// The purchase records the service took (their JSON), in order.
    std::vector<platform::Value> purchaseRecords() const;
    /// The Base64 text of a transaction's receipt.
    static std::string receiptText(const platform::storekit::SKPaymentTransaction& transaction);
    std::string storePath() const;

    std::shared_ptr<platform::storekit::ScriptedStore> store_;

private:
    /// A store over the test's file, selling "coins" and "gems", installed as the device's.
    void openStore();
};

}  // namespace quillet::testing
