#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/storekit/StoreKit.h"

namespace quillet {

template <class T>
class CCSharedInstance;

/// The virtual-currency products the game sells, as the store describes them. The identifiers are
/// the session's workaround setting 6 (a list of texts); once the store answered, each product's
/// title, description and price are the data store's text tokens "<id>_title", "<id>_desc" and
/// "<id>_curr", for the library's screens.
/// Threads: main thread only, but for sharedInstance and releaseSharedInstance.
class CCSKProductInfo : private platform::storekit::SKProductsRequestDelegate {
public:
    static CCSKProductInfo* sharedInstance();
    static void releaseSharedInstance();

    /// Asks the store for the products of workaround setting 6; false, with nothing asked, when it
    /// names none (a setting that is not a list of texts is logged).
    bool startUpdating();
    bool productInfoIsUpToDate() const { return updateState_ == 3; }
    /// The known product of that identifier, or nullptr.
    platform::storekit::SKProduct* productForProductId(const std::string& productId) const;
    const std::vector<platform::Ref<platform::storekit::SKProduct>>& products() const { return products_; }

private:
    friend class CCSharedInstance<CCSKProductInfo>;
    CCSKProductInfo() = default;
    /// Cancels a request still under way.
    ~CCSKProductInfo() override;

    void productsRequestDidReceiveResponse(platform::storekit::SKProductsRequest* request,
                                           const platform::storekit::SKProductsResponse& response) override;
    static void setReplacementTextForProduct(const platform::storekit::SKProduct& product);

    platform::Ref<platform::storekit::SKProductsRequest> productsRequest_;
    std::vector<platform::Ref<platform::storekit::SKProduct>> products_;
    /// 0 idle, 2 a request under way, 3 the products are known.
    int updateState_ = 0;
};

}  // namespace quillet
