/*
 * Asks the store for the products named in the session's store-products setting and keeps its
 * answer. productIdentifiersSetting reads and checks the setting. startUpdating replaces any
 * request under way with a new one. The response handler keeps only the newest request's products
 * and publishes each one's title, description and price as data store text tokens. The transaction
 * handler later finds products here by identifier.
 */
#include "Quillet/core/purchase/CCSKProductInfo.h"

#include <algorithm>
#include <set>

#include "Quillet/core/purchase/SKProductPriceAsString.h"
#include "Quillet/core/scores/CCSharedInstance.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::storekit::SKProduct;
using platform::storekit::SKProductsRequest;

namespace {
// Allocated with new and never deleted, so the shared holder is never destroyed during static
// destruction.
CCSharedInstance<CCSKProductInfo>& sharedProductInfo = *new CCSharedInstance<CCSKProductInfo>;

/// The identifiers of workaround setting 6: its texts, once each. Anything else in it is logged.
std::set<std::string> productIdentifiersSetting() {
    // A set, so a duplicate identifier is asked for once and the identifiers come out sorted.
    std::set<std::string> identifiers;
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    // No session or no setting gives an empty set, so startUpdating asks for nothing.
    if (!session) return identifiers;
    const platform::Value& setting = session->valueForWorkaroundSetting(workaround::kStoreProducts);
    if (setting.isNull()) return identifiers;
    if (!setting.isArray()) {
        platform::logMessage(
            "Quillet Error: the store's products must be a list of product ids; none asked for");
        return identifiers;
    }
    for (const platform::Value& identifier : setting.asArray()) {
        if (identifier.isString() && !identifier.asString().empty())
            identifiers.insert(identifier.asString());
        else
            platform::logMessage("Quillet Error: a product id that is not a text is left out");
    }
    return identifiers;
}

/// The identifiers as the platform lists them in a log line.
std::string listed(const std::vector<std::string>& identifiers) {
    std::string text = "(";
    for (std::size_t i = 0; i < identifiers.size(); ++i)
        text += "\n    " + identifiers[i] + (i + 1 < identifiers.size() ? "," : "");
    return text + "\n)";
}
}  // namespace

CCSKProductInfo* CCSKProductInfo::sharedInstance() { return sharedProductInfo.get(); }

void CCSKProductInfo::releaseSharedInstance() { sharedProductInfo.release(); }

CCSKProductInfo::~CCSKProductInfo() {
    if (productsRequest_) productsRequest_->cancel();
}

bool CCSKProductInfo::startUpdating() {
    std::set<std::string> identifiers = productIdentifiersSetting();
    if (identifiers.empty()) return false;
    // An earlier request is cancelled; if its answer still arrives, the response handler drops it
    // as not the current request.
    if (productsRequest_) productsRequest_->cancel();
    productsRequest_ = platform::makeRef<SKProductsRequest>(std::move(identifiers));
    productsRequest_->setDelegate(this);
    productsRequest_->start();
    // The under-way state, so productInfoIsUpToDate is false until this request answers, even when
    // an earlier one had.
    updateState_ = 2;
    return true;
}

SKProduct* CCSKProductInfo::productForProductId(const std::string& productId) const {
    auto found = std::find_if(products_.begin(), products_.end(),
                              [&](const auto& product) { return product->productIdentifier() == productId; });
    return found == products_.end() ? nullptr : found->get();
}

void CCSKProductInfo::productsRequestDidReceiveResponse(
    SKProductsRequest* request, const platform::storekit::SKProductsResponse& response) {
    if (request != productsRequest_.get()) return;
    // Forgotten before use, so a later startUpdating does not cancel a request that already
    // answered.
    productsRequest_ = nullptr;
    // The list is replaced, not merged: a product left out of this answer is no longer found.
    products_ = response.products;
    updateState_ = 3;
    for (const auto& product : products_) setReplacementTextForProduct(*product);
    if (!response.invalidProductIdentifiers.empty())
        platform::logMessage(
            ">>> Invalid product identifiers in product request response from Apple!\n%s\nCheck your IDs in "
            "the "
            "QuilletSettingEnableVirtualGoods call.",
            listed(response.invalidProductIdentifiers).c_str());
}

void CCSKProductInfo::setReplacementTextForProduct(const SKProduct& product) {
    CCDataStore* store = CCDataStore::sharedInstance();
    const std::string& id = product.productIdentifier();
    store->setTextForToken(product.localizedTitle(), id + "_title");
    store->setTextForToken(product.localizedDescription(), id + "_desc");
    store->setTextForToken(priceAsString(product), id + "_curr");
}

}  // namespace quillet
