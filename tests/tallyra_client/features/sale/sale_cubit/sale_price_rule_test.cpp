/*
 * Checks, row by row, which writes orderItemPriceChange decides on when the price of an order line
 * is changed. A row gives the line's present prices, the chosen reason and the discount already on
 * the line, followed by the expected result: what is sent with the item, the discount step with
 * its amount, and whether the item is updated first. SalePriceRule builds the input objects from a
 * row and runs the same checks for each.
 */
#include <gtest/gtest.h>

#include "data/models/device_info.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_item.h"
#include "features/sale/sale_cubit/order_item_price_change.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

using Step = OrderItemPriceChangeDiscountStep;

// Rows fill this struct by position, so the field order is part of the table. Neighbours of the
// same type, such as original and current, can be swapped without a compile error.
struct PriceRuleCase {
    const char* name;
    bool reasonsInUse;
    qint64 original;
    qint64 current;
    ItemPriceOriginENUM origin;
    QString lineReasonCode;
    QString lineReference;
    std::optional<DiscountReasonBehaviorENUM> reason; // code "R1"
    std::optional<QString> reference;
    std::optional<DiscountOriginENUM> discount; // on the line
    qint64 newPrice;
    // Expected
    qint64 sentPrice;
    // nullopt means the field is left unset in the update, while an empty string is a real value:
    // the row without reasons expects "" so that the line's old code R1 is cleared.
    std::optional<QString> sentReasonCode;
    std::optional<QString> sentReference;
    Step step;
    // The original price minus the new one, so 10000 - 8000 = 2000 even when the line currently
    // stands at 9000. It is 0 for Step::none and Step::delete_.
    qint64 discountAmount;
    // Matters when both writes happen: a line at 9000 must go back to 10000 before the discount of
    // 2000 is added. Rows that only update the item expect true, and rows that delete a discount
    // expect false.
    bool itemFirst;
};

const ItemPriceOriginENUM kPrProduct = ItemPriceOriginENUM::product;
const ItemPriceOriginENUM kPrReduced = ItemPriceOriginENUM::priceReduction;
const auto kBehDiscount = DiscountReasonBehaviorENUM::discount;
const auto kBehReduction = DiscountReasonBehaviorENUM::priceReduction;

// A new price of 8000 ends in two ways. With a discount reason, or none chosen, the item is sent
// at 10000 and the difference becomes a discount; with a reduction reason the item itself is sent
// at 8000 with code R1. An existing manual discount is updated, whereas a campaign discount is
// left alone and a new one added. Raising the price to 12000, or starting from an original of 0,
// sends the new price without a discount.
const PriceRuleCase kPriceRuleCases[] = {
    {"DiscountReasonAtOriginalPriceAddsTheDiscountFirst", true, 10000, 10000, kPrProduct, "", "", kBehDiscount,
     std::nullopt, std::nullopt, 8000, 10000, std::nullopt, std::nullopt, Step::add, 2000, false},
    {"DiscountReasonOnAnEarlierReducedPriceSetsTheOriginalFirst", true, 10000, 9000, kPrProduct, "", "", kBehDiscount,
     std::nullopt, std::nullopt, 8000, 10000, std::nullopt, std::nullopt, Step::add, 2000, true},
    {"NoReasonChosenStillBecomesADiscount", true, 10000, 10000, kPrProduct, "", "", std::nullopt, std::nullopt,
     std::nullopt, 7500, 10000, std::nullopt, std::nullopt, Step::add, 2500, false},
    {"AManualDiscountOnTheLineIsUpdated", true, 10000, 10000, kPrProduct, "", "", kBehDiscount, std::nullopt,
     DiscountOriginENUM::manual, 8000, 10000, std::nullopt, std::nullopt, Step::update, 2000, false},
    {"ACampaignDiscountOnTheLineIsNotTouchedButAdded", true, 10000, 10000, kPrProduct, "", "", kBehDiscount,
     std::nullopt, DiscountOriginENUM::campaign, 8000, 10000, std::nullopt, std::nullopt, Step::add, 2000, false},
    {"ReductionReasonLowersThePriceWithAnEmptyReference", true, 10000, 10000, kPrProduct, "", "", kBehReduction,
     std::nullopt, std::nullopt, 8000, 8000, "R1", "", Step::none, 0, true},
    {"ReductionReasonDeletesAnOldReductionDiscountFirst", true, 10000, 10000, kPrProduct, "", "", kBehReduction, "ref",
     DiscountOriginENUM::priceReduction, 8000, 8000, "R1", "ref", Step::delete_, 0, false},
    {"TheSameReductionAgainIsAPlainUpdate", true, 10000, 8000, kPrReduced, "R1", "ref", kBehReduction, "ref",
     std::nullopt, 8000, 8000, std::nullopt, std::nullopt, Step::none, 0, true},
    {"ReductionReasonWithAnUnchangedProductPriceIsPlain", true, 10000, 9000, kPrProduct, "", "", kBehReduction,
     std::nullopt, std::nullopt, 9000, 9000, std::nullopt, std::nullopt, Step::none, 0, true},
    {"WithoutReasonsAReducedLineClearsItsCode", false, 10000, 9000, kPrReduced, "R1", "", std::nullopt, std::nullopt,
     std::nullopt, 8000, 8000, "", std::nullopt, Step::none, 0, true},
    {"RaisedAboveTheOriginalDropsTheReductionDiscountFirst", true, 10000, 10000, kPrProduct, "", "", kBehDiscount,
     std::nullopt, DiscountOriginENUM::priceReduction, 12000, 12000, std::nullopt, std::nullopt, Step::delete_, 0,
     false},
    {"AZeroOriginalPriceIsAlwaysPlain", true, 0, 0, kPrProduct, "", "", kBehDiscount, std::nullopt, std::nullopt, 5000,
     5000, std::nullopt, std::nullopt, Step::none, 0, true},
};

class SalePriceRule : public ::testing::TestWithParam<PriceRuleCase> {};

TEST_P(SalePriceRule, DecidesTheWrites)
{
    const PriceRuleCase& c = GetParam();
    OrderItem line;
    line.orderItemUid = QStringLiteral("l1");
    line.originalItemPrice = c.original;
    line.itemPrice = c.current;
    line.itemPriceOrigin = c.origin;
    line.priceReductionReasonCode = c.lineReasonCode;
    line.priceReductionReference = c.lineReference;
    std::optional<DeviceReason> reason;
    // The code R1 is what a reduction row expects back in sentReasonCode; only the behaviour
    // varies between rows.
    if (c.reason)
        reason =
            DeviceReason{QStringLiteral("R1"), QStringLiteral("Damaged box"), QStringLiteral("r-1"), true, *c.reason};
    std::optional<OrderDiscount> discount;
    if (c.discount) {
        discount = OrderDiscount{};
        discount->orderDiscountUid = QStringLiteral("disc-1");
        discount->origin = *c.discount;
        discount->orderItemUids = {QStringLiteral("l1")};
    }
    // The cost price 4000 and the name "Renamed" are the same for each row and must come through
    // unchanged, whichever way the price is handled.
    const OrderItemPriceChange got = orderItemPriceChange(c.reasonsInUse, 4000, discount, line, c.newPrice,
                                                          QStringLiteral("Renamed"), reason, c.reference);
    EXPECT_EQ(got.itemUpdate.itemPrice, c.sentPrice);
    EXPECT_EQ(got.itemUpdate.itemCostPrice, 4000);
    EXPECT_EQ(got.itemUpdate.productName, QStringLiteral("Renamed"));
    EXPECT_EQ(got.itemUpdate.priceReductionReasonCode, c.sentReasonCode);
    EXPECT_EQ(got.itemUpdate.discountReference, c.sentReference);
    EXPECT_EQ(got.discountStep, c.step);
    EXPECT_EQ(got.discountAmount, c.discountAmount);
    EXPECT_EQ(got.updateItemFirst, c.itemFirst);
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores; spaces, as in an ordinary phrase, are not accepted by GoogleTest.
INSTANTIATE_TEST_SUITE_P(Cases, SalePriceRule, ::testing::ValuesIn(kPriceRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra::test
