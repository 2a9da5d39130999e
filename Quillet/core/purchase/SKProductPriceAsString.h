#pragma once

#include <string>

#include "platform/storekit/StoreKit.h"

namespace quillet {

/// The product's price as a currency amount of its price locale: the symbol, the whole part in
/// groups of three, and the locale's fraction digits ("$1,234.50", "0,99 €").
std::string priceAsString(const platform::storekit::SKProduct& product);

}  // namespace quillet
