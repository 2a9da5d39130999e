/*
 * Lets a test queue payment outcomes, which settlePayment takes from the front, and records every
 * finish request before the base Store judges it. While holding is on, settled transactions
 * collect in held_ and go out together on release.
 */
#include "platform/storekit/ScriptedStore.h"

namespace platform::storekit {

void ScriptedStore::scriptOutcomes(const std::vector<Outcome>& outcomes) {
    outcomes_.insert(outcomes_.end(), outcomes.begin(), outcomes.end());
}

void ScriptedStore::releaseHeldUpdates() {
    holding_ = false;
    // A moved-from vector is left in an unspecified state, so the clear below makes it surely
    // empty.
    if (!held_.empty()) deliverUpdate(std::move(held_));
    held_.clear();
}

bool ScriptedStore::finishTransaction(SKPaymentTransaction* transaction, std::string* error) {
    // Recorded before the base check, so refused requests are listed too.
    finishRequests_.push_back(transaction->transactionIdentifier());
    return Store::finishTransaction(transaction, error);
}

void ScriptedStore::settlePayment(const Ref<SKPaymentTransaction>& transaction) {
    // An empty script gives Failed.
    Outcome outcome = Outcome::Failed;
    if (!outcomes_.empty()) {
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    settle(*transaction, outcome);
    if (holding_)
        held_.push_back(transaction);
    else
        deliverUpdate({transaction});
}

}  // namespace platform::storekit
