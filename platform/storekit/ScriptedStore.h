#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/storekit/StoreKit.h"

namespace platform::storekit {

/// A store whose payments end as the test scripts them, one outcome per payment in order (an
/// unscripted payment fails, as the store's do), and which can hold settled payments back to
/// deliver several in one update.
class ScriptedStore : public Store {
public:
    using Store::Store;

    /// The outcomes of the next payments, after those scripted already.
    void scriptOutcomes(const std::vector<Outcome>& outcomes);
    /// Settled payments wait until releaseHeldUpdates instead of going out one by one.
    void holdUpdates() { holding_ = true; }
    /// Delivers every payment settled while held, in one update, and stops holding.
    void releaseHeldUpdates();
    /// The identifiers of every transaction the application asked to finish, in order, including
    /// those asked more than once.
    const std::vector<std::string>& finishRequests() const { return finishRequests_; }

    [[nodiscard]] bool finishTransaction(SKPaymentTransaction* transaction,
                                         std::string* error = nullptr) override;

protected:
    void settlePayment(const Ref<SKPaymentTransaction>& transaction) override;

private:
    std::deque<Outcome> outcomes_;
    bool holding_ = false;
    SKPaymentTransactions held_;
    std::vector<std::string> finishRequests_;
};

}  // namespace platform::storekit
