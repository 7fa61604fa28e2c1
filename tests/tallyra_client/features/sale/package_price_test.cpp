/*
 * Checks how a package price is spread over order lines as a discount per unit, with money in
 * minor units and quantities in hundredths, so 300 means three units. Each table case compares the
 * returned discount map and then turns it into the new line values, which must add up to what the
 * buyer pays. The rounding of a line amount is pinned on its own because the new values are built
 * from it. A sweep over many prices then checks the sum and the bounds of the discounts.
 */
#include <gtest/gtest.h>

#include "features/sale/discount/package_price_discount_util.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

struct PackagePriceCase {
    const char* name;
    QList<PackagePriceItem> items;
    qint64 packagePrice;
    QMap<QString, qint64> discounts;
    // The lines' new values in minor units, in item order (none when nothing is spread).
    QList<qint64> newValues;
};

// Rounds a line's full amount and its discount amount separately, then subtracts: 3333 for three
// units less 1111 a unit is 9999 - 3333 = 6666. A line missing from the map counts as discount 0.
QList<qint64> packageNewValues(const QList<PackagePriceItem>& items, const QMap<QString, qint64>& discounts)
{
    QList<qint64> out;
    for (const PackagePriceItem& i : items)
        out.append(PackagePriceDiscountUtil::lineAmount(i.itemPrice, i.quantityOrdered)
                   - PackagePriceDiscountUtil::lineAmount(discounts.value(i.orderItemUid), i.quantityOrdered));
    return out;
}

TEST(PackagePriceDistribution, TheWorkedExamplesComeOutToTheMinorUnit)
{
    const PackagePriceCase cases[] = {
        {"three lines to 200,00",
         {{10000, "A", 100}, {5000, "B", 200}, {3333, "C", 300}},
         20000,
         {{"A", 3332}, {"B", 1667}, {"C", 1111}},
         {6668, 6666, 6666}},
        {"remainder to the first line",
         {{1995, "A", 100}, {1995, "B", 100}, {1995, "C", 100}},
         5000,
         {{"A", 329}, {"B", 328}, {"C", 328}},
         {1666, 1667, 1667}},
        {"no whole unit discount reaches the price", {{1000, "A", 300}}, 1000, {{"A", 667}}, {999}},
        {"free and negative lines keep their value",
         {{10000, "A", 100}, {0, "FREE", 100}, {-500, "RETURN", 100}},
         7000,
         {{"A", 2500}, {"FREE", 0}, {"RETURN", 0}},
         {7500, 0, -500}},
        {"a price below the fixed lines' value gives full discounts",
         {{10000, "A", 100}, {2000, "B", 200}, {-5000, "RETURN", 100}},
         -6000,
         {{"A", 10000}, {"B", 2000}, {"RETURN", 0}},
         {0, 0, -5000}},
        {"the present value gives no discount",
         {{10000, "A", 100}, {2550, "B", 300}},
         17650,
         {{"A", 0}, {"B", 0}},
         {10000, 7650}},
        {"only fixed lines", {{0, "FREE", 100}, {-500, "RETURN", 100}}, 1000, {}, {}},
        {"shares that sum to 0", {{1, "A", 50}}, 100, {}, {}},
    };
    for (const PackagePriceCase& c : cases) {
        const QMap<QString, qint64> got = PackagePriceDiscountUtil::calculateUnitDiscounts(c.items, c.packagePrice);
        // Map equality compares the keys too, so a line that takes no discount must be present
        // with 0, while a spread that does not happen must give an empty map.
        EXPECT_EQ(got, c.discounts) << c.name;
        if (!c.newValues.isEmpty()) {
            EXPECT_EQ(packageNewValues(c.items, got), c.newValues) << c.name;
        }
    }
}

TEST(PackagePriceDistribution, LineAmountRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(PackagePriceDiscountUtil::lineAmount(3333, 300), 9999);
    EXPECT_EQ(PackagePriceDiscountUtil::lineAmount(1, 50), 1) << "0,5 rounds up";
    EXPECT_EQ(PackagePriceDiscountUtil::lineAmount(-1, 50), -1) << "-0,5 rounds down";
    EXPECT_EQ(PackagePriceDiscountUtil::lineAmount(1995, 150), 2993);
}

TEST(PackagePriceDistribution, EveryPriceOfARangeAddsUpExactlyWhereUnitsAllow)
{
    const QList<PackagePriceItem> items{{12990, "A", 100}, {4990, "B", 200}, {1990, "C", 300}};
    // 28940 is the full value of the lines, 12990 + 9980 + 5970, so each price tried asks for some
    // discount.
    for (qint64 price = 1000; price <= 28940; price += 137) {
        const QMap<QString, qint64> got = PackagePriceDiscountUtil::calculateUnitDiscounts(items, price);
        qint64 sum = 0;
        for (qint64 v : packageNewValues(items, got))
            sum += v;
        // One more minor unit off each of three units moves that line by three, so a difference of
        // one is accepted.
        EXPECT_LE(std::llabs(sum - price), 1) << price;
        for (const PackagePriceItem& i : items) {
            EXPECT_GE(got.value(i.orderItemUid), 0) << price;
            EXPECT_LE(got.value(i.orderItemUid), i.itemPrice) << price;
        }
    }
}

} // namespace
} // namespace tallyra::test
