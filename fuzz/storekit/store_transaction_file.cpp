// The store's file of unfinished transactions as the store reads it at start-up. Whatever it
// accepts must be written again and read back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storekit/TransactionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::storekit;
    std::string reason;
    const auto transactions =
        transactionsFromFileData(std::string_view(reinterpret_cast<const char*>(data), size), &reason);
    // Bytes the reader rejects end the run; only accepted files must round-trip.
    if (!transactions) return 0;
    const auto bytes = fileDataFromTransactions(*transactions, &reason);
    // Writing must not fail here: every transaction read from a file must have a written form.
    if (!bytes) std::abort();
    const auto again = transactionsFromFileData(*bytes, &reason);
    if (!again || again->size() != transactions->size()) std::abort();
    for (std::size_t i = 0; i < transactions->size(); ++i) {
        // Transactions are compared position by position, so order must survive the round trip.
        const SKPaymentTransaction& before = *(*transactions)[i];
        const SKPaymentTransaction& after = *(*again)[i];
        if (before.transactionIdentifier() != after.transactionIdentifier() ||
            !(before.payment() == after.payment()) || before.transactionState() != after.transactionState() ||
            before.transactionReceipt() != after.transactionReceipt() ||
            before.error().has_value() != after.error().has_value())
            std::abort();
    }
    return 0;
}
