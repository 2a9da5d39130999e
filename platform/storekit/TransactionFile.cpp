/*
 * Converts the payment queue to and from a binary property list: an array with one dictionary per
 * transaction under the keys below. Reading is all-or-nothing: the first bad entry stops the loop
 * and the whole list is refused with that entry's reason. Receipt and error keys are written only
 * when a transaction has them.
 */
#include "platform/storekit/TransactionFile.h"

#include "platform/foundation/PropertyList.h"

namespace platform::storekit {

namespace {
constexpr const char* kIdentifier = "identifier";
constexpr const char* kProduct = "productIdentifier";
constexpr const char* kQuantity = "quantity";
constexpr const char* kState = "state";
constexpr const char* kReceipt = "receipt";
constexpr const char* kErrorCode = "errorCode";
constexpr const char* kErrorText = "errorText";

std::optional<Ref<SKPaymentTransaction>> transactionFromEntry(const Value& entry, std::string& error) {
    const Value& identifier = entry[kIdentifier];
    const Value& product = entry[kProduct];
    const Value& quantity = entry[kQuantity];
    const Value& state = entry[kState];
    // The state must be 0-3, the values of SKPaymentTransactionState; the quantity must be at
    // least 1 and the identifier non-empty, while the product may be an empty string.
    if (!entry.isDictionary() || !identifier.isString() || identifier.asString().empty() ||
        !product.isString() || !quantity.isInteger() || quantity.asInteger() < 1 || !state.isInteger() ||
        state.asInteger() < 0 || state.asInteger() > 3) {
        error = "a transaction lacks its identifier, product, quantity or state";
        return std::nullopt;
    }
    const Value& receipt = entry[kReceipt];
    const Value& errorCode = entry[kErrorCode];
    const Value& errorText = entry[kErrorText];
    // Each of these may be null, or else must be of its one type.
    if (!(receipt.isNull() || receipt.isData()) || !(errorCode.isNull() || errorCode.isInteger()) ||
        !(errorText.isNull() || errorText.isString())) {
        error = "a transaction's receipt or error is of the wrong type";
        return std::nullopt;
    }
    auto transaction = makeRef<SKPaymentTransaction>(
        identifier.asString(), SKPayment{product.asString(), static_cast<int>(quantity.asInteger())});
    std::optional<Error> failure;
    // An error text without a code is ignored; a code without a text gives an empty text. The
    // domain is always SKErrorDomain.
    if (errorCode.isInteger())
        failure =
            Error(SKErrorDomain, errorCode.asInteger(), errorText.isString() ? errorText.asString() : "");
    // The range check above keeps this cast within the enum's four values.
    transaction->settle(static_cast<SKPaymentTransactionState>(state.asInteger()),
                        receipt.isData() ? std::optional(receipt.asData()) : std::nullopt,
                        std::move(failure));
    return transaction;
}
}  // namespace

std::optional<SKPaymentTransactions> transactionsFromFileData(std::string_view bytes, std::string* error) {
    std::string reason;
    std::optional<Value> list = PropertyList::fromData(bytes, &reason);
    // A parse failure already carries fromData's reason; this covers a well-formed file whose top
    // level is not an array.
    if (list && !list->isArray()) reason = "not a list of transactions";
    SKPaymentTransactions transactions;
    if (list && list->isArray()) {
        for (const Value& entry : list->asArray()) {
            std::optional<Ref<SKPaymentTransaction>> transaction = transactionFromEntry(entry, reason);
            // Stopping at the first bad entry leaves fewer transactions than entries, which the
            // size check below refuses.
            if (!transaction) break;
            transactions.push_back(std::move(*transaction));
        }
        // With three entries and the second bad, one transaction was kept, and 1 is not 3, so the
        // list is refused. An empty array passes with no transactions.
        if (transactions.size() == list->asArray().size()) return transactions;
    }
    if (error) *error = reason;
    return std::nullopt;
}

std::optional<std::string> fileDataFromTransactions(const SKPaymentTransactions& transactions,
                                                    std::string* error) {
    Value::Array list;
    for (const auto& transaction : transactions) {
        Value::Dictionary entry{{kIdentifier, Value(transaction->transactionIdentifier())},
                                {kProduct, Value(transaction->payment().productIdentifier)},
                                {kQuantity, Value(transaction->payment().quantity)},
                                {kState, Value(static_cast<int>(transaction->transactionState()))}};
        if (transaction->transactionReceipt()) entry.set(kReceipt, Value(*transaction->transactionReceipt()));
        if (transaction->error()) {
            entry.set(kErrorCode, Value(transaction->error()->code()));
            // Only the code and text are stored; reading back always gives the error
            // SKErrorDomain.
            entry.set(kErrorText, Value(transaction->error()->text()));
        }
        list.push_back(Value(std::move(entry)));
    }
    return PropertyList::toData(Value(std::move(list)), PropertyList::Format::Binary, error);
}

}  // namespace platform::storekit
