/*
 * Builds the price text with integer arithmetic: the price is rounded to whole minor units, then
 * split into a grouped whole part and a padded fraction.
 */
#include "Quillet/core/purchase/SKProductPriceAsString.h"

#include <cmath>
#include <cstdint>

namespace quillet {

std::string priceAsString(const platform::storekit::SKProduct& product) {
    const platform::storekit::PriceLocale& locale = product.priceLocale();
    std::uint64_t unit = 1;
    for (int digit = 0; digit < locale.fractionDigits; ++digit) unit *= 10;
    const std::int64_t units = std::llround(product.price().doubleValue() * static_cast<double>(unit));
    const std::uint64_t magnitude = units < 0 ? -static_cast<std::uint64_t>(units) : units;

    const std::string whole = std::to_string(magnitude / unit);
    std::string amount = units < 0 ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator precedes each digit that starts a group of three counted from the right, so
        // "1234" becomes "1,234".
        if (i > 0 && (whole.size() - i) % 3 == 0) amount += locale.groupingSeparator;
        amount += whole[i];
    }
    if (locale.fractionDigits > 0) {
        // Adding the unit keeps leading zeros: 5 hundredths give 105, which becomes "05".
        const std::string fraction = std::to_string(unit + magnitude % unit).substr(1);
        amount += locale.decimalSeparator + fraction;
    }
    return locale.symbolAfterAmount ? amount + " " + locale.currencySymbol : locale.currencySymbol + amount;
}

}  // namespace quillet
