#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/storekit/StoreKit.h"

namespace platform::storekit {

// The store's file of unfinished transactions: a property list holding an array with one
// dictionary per transaction (its identifier, product, quantity, state, receipt and error).

/// The transactions of a file's bytes, or nullopt, with the reason in `error`, when the bytes are
/// not such a list or any entry is unusable (none is dropped: the file is all or nothing).
[[nodiscard]] std::optional<SKPaymentTransactions> transactionsFromFileData(std::string_view bytes,
                                                                            std::string* error);
/// The file's bytes for the transactions.
[[nodiscard]] std::optional<std::string> fileDataFromTransactions(const SKPaymentTransactions& transactions,
                                                                  std::string* error);

}  // namespace platform::storekit
