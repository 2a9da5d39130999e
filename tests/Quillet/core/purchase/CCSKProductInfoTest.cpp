/*
 * Checks that CCSKProductInfo turns the store's product answer into products and into data-store
 * texts named after each product. An identifier the store rejects is logged. The transaction
 * handler exists only when there are products. A separate test checks how priceAsString formats a
 * price in each locale. products() lists the identifiers the fixture works with, and the store
 * treats "hats" as invalid.
 */
#include <gtest/gtest.h>

#include "Quillet/core/purchase/CCSKProductInfo.h"
#include "Quillet/core/purchase/CCSKTransactionHandler.h"
#include "Quillet/core/purchase/SKProductPriceAsString.h"
#include "Quillet/core/store/CCDataStore.h"
#include "tests/Quillet/core/purchase/PurchaseFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using platform::storekit::PriceLocale;
using platform::storekit::SKProduct;

class CCSKProductInfoTest : public PurchaseFixture {
protected:
    std::vector<std::string> products() const override { return {"coins", "gems", "hats"}; }
    // Reads the data-store text kept under a token name, or none when no text is there.
    static std::optional<std::string> token(const std::string& name) {
        return CCDataStore::sharedInstance()->textForToken(name);
    }
};

// Each known product gets _title, _desc and _curr texts, and the rejected product gets none.
TEST_F(CCSKProductInfoTest, TheStoresAnswerBecomesTheProductsAndTheirTexts) {
    testsupport::LogCapture log;
    enableStore();
    CCSKProductInfo& info = *CCSKProductInfo::sharedInstance();
    ASSERT_NE(info.productForProductId("gems"), nullptr);
    EXPECT_EQ(info.productForProductId("gems")->localizedTitle(), "Gems");
    EXPECT_EQ(info.productForProductId("hats"), nullptr);
    EXPECT_EQ(token("coins_title"), "Bag of Coins");
    EXPECT_EQ(token("coins_desc"), "100 coins");
    EXPECT_EQ(token("coins_curr"), "$0.99");
    EXPECT_EQ(token("gems_curr"), "$1,234.50");
    EXPECT_EQ(token("hats_title"), std::nullopt);

    // The rejected identifiers are logged as one exact message that names the setting to check.
    const std::string invalid =
        ">>> Invalid product identifiers in product request response from Apple!\n(\n    hats\n)\nCheck your "
        "IDs in "
        "the QuilletSettingEnableVirtualGoods call.";
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), invalid), log.lines().end());
    EXPECT_NE(CCSKTransactionHandler::existingInstance(), nullptr) << "the setting makes the handler";
}

TEST_F(CCSKProductInfoTest, SettingsThatNameNoProductsStartNothing) {
    struct Case {
        const char* name;
        Value setting;
        bool logged;
    };
    // An empty list is ignored silently. A setting that is not a list, or a list with no usable
    // text, is logged. In no case does a product or a transaction handler appear.
    const Case cases[] = {
        {"empty list", Value(Value::Array{}), false},
        {"not a list", Value("coins"), true},
        {"no texts in the list", Value(Value::Array{Value(3), Value("")}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        session().activateQuilletSetting(workaround::kStoreProducts, c.setting);
        // Leaves time for a product request, in case one were started.
        runFor(1);
        EXPECT_FALSE(CCSKProductInfo::sharedInstance()->productInfoIsUpToDate());
        EXPECT_EQ(log.lines().empty(), !c.logged);
        EXPECT_EQ(token("coins_title"), std::nullopt);
        EXPECT_EQ(CCSKTransactionHandler::existingInstance(), nullptr) << "no purchases without products";
    }
}

// Prices are rounded to the locale's number of fraction digits: 1.999 becomes $2.00, and 999.6 in
// a locale with no fraction digits becomes ¥1,000. The euro locale puts its symbol after the
// amount, and a negative dollar price keeps the sign after the symbol.
TEST(PriceAsString, FormatsThePriceAsTheProductsLocaleWritesIt) {
    struct Case {
        const char* price;
        PriceLocale locale;
        const char* text;
    };
    // The default PriceLocale writes dollars.
    const PriceLocale dollars;
    const PriceLocale euros{"€", ",", ".", true, 2};
    const PriceLocale yen{"¥", ".", ",", false, 0};
    const Case cases[] = {
        {"0.99", dollars, "$0.99"},      {"1234567.5", dollars, "$1,234,567.50"},
        {"1.999", dollars, "$2.00"},     {"0.05", dollars, "$0.05"},
        {"1234.5", euros, "1.234,50 €"}, {"1200", yen, "¥1,200"},
        {"999.6", yen, "¥1,000"},        {"-3", dollars, "$-3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        auto product = platform::makeRef<SKProduct>(
            SKProduct::Description{"p", "", "", *platform::Decimal::fromText(c.price), c.locale});
        EXPECT_EQ(priceAsString(*product), c.text);
    }
}

}  // namespace
}  // namespace quillet::testing
