/*
 * Builds order rows from small JSON patches and checks what their columns show. A test places a
 * row, looks up its contents by name and deletes the row before placing another, so a lookup does
 * not meet the earlier one. Contents may be painted parts of a cell rather than widgets, so the
 * helpers search the painted parts first and then the child widgets. Some checks go past the text,
 * to whether painted amounts are cut and to the colours of a chip.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "support/covers_every_pixel.h"
#include "tallyra_client/features/orders/order_items/order_lines_fixtures.h"
#include "tallyra_client/features/orders/sections/order_section_view_fixture.h"
#include "widgets/amount_fields.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/small_views.h"
#include "widgets/table/table.h"

namespace tallyra::test {
namespace {

// A row built with these options has 12 columns, a number one test relies on. The dense option is
// left at its default here and is varied by the seller chip test.
const GlobalListItemBodyOrderOptions kOrderBodyAllColumns{.showOrderStateChip = true,
                                                          .showOrderTypeChip = true,
                                                          .showOrderSettledAt = true,
                                                          .showValidUntilDate = true,
                                                          .showStore = true,
                                                          .showTotal = true,
                                                          .showOrderDeliveryState = true,
                                                          .showCustomer = true,
                                                          .showReservationInfo = true,
                                                          .showStockStatus = true};

class OrderListBodyTest : public OrderSectionViewTest {
protected:
    // The patch alters the fixture's sample order, so an empty one gives the baseline row: number
    // 70501, no voucher, no deviation and no customer.
    GlobalListItemBodyOrderWidget* placeOrder(const api::Json& patch, std::initializer_list<api::Json> items = {},
                                              GlobalListItemBodyOrderOptions options = kOrderBodyAllColumns)
    {
        return place(new GlobalListItemBodyOrderWidget(orderLinesOrder(items, patch), options));
    }
    // Searches below the current row, so one must have been placed. The result is null when no
    // painted part has the name, which callers have to check before reading it.
    const ListCellPart* part(const char* name) const { return ListPaintedCell::findPart(body(), QLatin1String(name)); }
    QWidget* body() const { return find<GlobalListItemBodyOrderWidget>(QStringLiteral("orderRowBody")); }
    // Tries a painted part, then a label, then a cell text widget. The marker for a missing name
    // makes a comparison fail with readable output instead of following a null pointer.
    QString text(const char* name) const
    {
        if (const ListCellPart* p = part(name))
            return p->text;
        if (auto* label = find<QLabel>(QLatin1String(name)))
            return label->text();
        if (auto* cell = find<GlobalCellTextWidget>(QLatin1String(name)))
            return cell->text();
        return QStringLiteral("<none>");
    }
    bool shown(const char* name) const { return part(name) || find<QWidget>(QLatin1String(name)); }
};

TEST_F(OrderListBodyTest, NumberColumnShowsVoucherAndDeviation)
{
    GlobalListItemBodyOrderWidget* body = placeOrder({});
    EXPECT_EQ(text("orderNumber"), "70501");
    EXPECT_FALSE(shown("orderVoucherNumber"));
    EXPECT_FALSE(shown("orderDeviationChip"));
    delete body;
    placeOrder(
        {{"voucherNumber", "K-88"},
         {"deviations",
          {{{"type", "DELIVERY_DATE_LATE"}, {"openedAt", "2026-03-02T09:00:00.000Z"}, {"description", "Late"}}}}});
    EXPECT_EQ(text("orderVoucherNumber"), "K-88");
    EXPECT_TRUE(shown("orderDeviationChip"));
}

TEST_F(OrderListBodyTest, OffersAndPaymentsHaveNoDeliveryChipAndPaymentsTheirSettledTotal)
{
    struct Case {
        const char* type;
        bool chip;
        qint64 total;
    } cases[] = {{"ORDER", true, 179900}, {"OFFER", false, 179900}, {"PAYMENT", false, 50000}};
    // Both totals are set for each type, so the amount tells which one was used: PAYMENT takes
    // 50000 from settlementTotals, the others 179900 from orderTotals.
    for (const Case& c : cases) {
        GlobalListItemBodyOrderWidget* body = placeOrder(
            {{"type", c.type}, {"orderTotals", {{"grandTotal", 179900}}}, {"settlementTotals", {{"totals", 50000}}}});
        EXPECT_EQ(shown("orderDeliveryStateChip"), c.chip) << c.type;
        EXPECT_EQ(text("orderTotal"), Price::fromInt(c.total).displayable()) << c.type;
        // The empty delivery cell keeps its column.
        EXPECT_EQ(body->findChildren<GlobalListItemBodyColumnWidget*>().size(), 12) << c.type;
        delete body;
    }
}

TEST_F(OrderListBodyTest, PrePaidLinesOnlyWithARemainingPrePayment)
{
    // A remaining pre-payment of 0 counts as none, so the line is absent; 10000 brings both the
    // pre-paid line and the remaining amount.
    GlobalListItemBodyOrderWidget* body = placeOrder({{"settlementTotals", {{"remainingPrePayment", 0}}}});
    EXPECT_FALSE(shown("orderPrePaid"));
    delete body;
    placeOrder({{"settlementTotals", {{"remainingPrePayment", 10000}, {"remaining", 30000}}}});
    EXPECT_TRUE(shown("orderPrePaid"));
    EXPECT_TRUE(shown("orderPrePaidRemaining"));
}

// The largest totals the bounds allow, both signs, with a pre-payment left as large: each amount of
// the total column is drawn whole in its row, in every column set a list shows.
TEST_F(OrderListBodyTest, TheLargestTotalsAreDrawnWhole)
{
    // There are three answers: true for cut, false for whole, and empty when no painted cell has
    // the part. Comparing with an optional false therefore fails for a missing amount as well as
    // for a cut one.
    const auto cutIn = [this](const char* name) -> std::optional<bool> {
        for (const ListPaintedCell* cell : body()->findChildren<ListPaintedCell*>())
            if (cell->part(QLatin1String(name)))
                return cell->block().partCut(QLatin1String(name), cell->size());
        return std::nullopt;
    };
    const GlobalListItemBodyOrderOptions totalAndCustomer{
        .showOrderStateChip = true, .showTotal = true, .showCustomer = true};
    for (const qint64 total : {999'999'999'999'999, -999'999'999'999'999})
        for (const GlobalListItemBodyOrderOptions& options : {kOrderBodyAllColumns, totalAndCustomer}) {
            SCOPED_TRACE(total);
            GlobalListItemBodyOrderWidget* row =
                placeOrder({{"orderTotals", {{"grandTotal", total}}},
                            {"settlementTotals", {{"remainingPrePayment", 10000}, {"remaining", total}}}},
                           {}, options);
            EXPECT_EQ(plainSpaces(text("orderTotal")), plainSpaces(Price::fromInt(total).displayable()));
            EXPECT_EQ(cutIn("orderTotal"), std::optional<bool>(false));
            EXPECT_EQ(plainSpaces(text("orderPrePaidRemaining")), plainSpaces(Price::fromInt(total).displayable()));
            EXPECT_EQ(cutIn("orderPrePaidRemaining"), std::optional<bool>(false));
            EXPECT_EQ(cutIn("orderPrePaid"), std::optional<bool>(false));
            // Four rows are drawn, but the picture is taken for one: the positive total with the
            // store column.
            if (total > 0 && options.showStore)
                shoot(QStringLiteral("order_list_body_largest_total"));
            delete row;
        }
}

TEST_F(OrderListBodyTest, CustomerColumnTellsGuestsAndOrdersWithoutCustomer)
{
    GlobalListItemBodyOrderWidget* body = placeOrder({});
    EXPECT_EQ(text("orderNoCustomer"), "No customer");
    delete body;
    // An address without a customerUid makes the customer a guest; the company order further down
    // has the uid and therefore no guest chip.
    body = placeOrder({{"customerAddress", {{"displayName", "Ingrid Berg"}, {"firstname", "Ingrid"}}}});
    EXPECT_EQ(text("orderCustomerName"), "Ingrid Berg");
    EXPECT_TRUE(shown("orderGuestChip"));
    ASSERT_TRUE(shown("customerTypeIcon"));
    EXPECT_EQ(part("customerTypeIcon")->glyph, GlobalListItemBodyCustomerTypeIcon::glyphOf(CustomerTypeENUM::person));
    delete body;
    placeOrder({{"customerUid", "cust-1"},
                {"customerAddress", {{"displayName", "Sykkel AS"}, {"companyName", "Sykkel AS"}}},
                {"customerContact", {{"customerContactUid", "cc-1"}, {"displayName", "Ola"}}}});
    EXPECT_EQ(text("orderCustomerName"), "Sykkel AS - Ola");
    EXPECT_FALSE(shown("orderGuestChip"));
    // The icon check above goes through glyphOf itself and would not notice a changed mapping, so
    // the values are also pinned as numbers.
    EXPECT_EQ(GlobalListItemBodyCustomerTypeIcon::glyphOf(CustomerTypeENUM::company), 0xEA40u);
    EXPECT_EQ(GlobalListItemBodyCustomerTypeIcon::glyphOf(CustomerTypeENUM::person), 0xF0D3u);
}

TEST_F(OrderListBodyTest, StockStatusAndReservations)
{
    GlobalListItemBodyOrderWidget* body = placeOrder({});
    EXPECT_FALSE(shown("orderStockStatusChip"));
    EXPECT_FALSE(shown("orderReservationInfo"));
    delete body;
    // Partly in stock with nothing waiting still says "Missing 0".
    body = placeOrder({{"stockStatus", "PARTLY_IN_STOCK"}});
    EXPECT_EQ(text("orderStockStatusMissing"), "Missing 0");
    delete body;
    // Of the two lines one is reserved as WAREHOUSE and one as NONE, and the single label found
    // below shows that NONE adds no text. NOT_IN_STOCK, unlike PARTLY_IN_STOCK, has no missing
    // count.
    placeOrder({{"stockStatus", "NOT_IN_STOCK"}},
               {{{"reservationType", "WAREHOUSE"}}, {{"orderItemUid", "line-2"}, {"reservationType", "NONE"}}});
    EXPECT_FALSE(shown("orderStockStatusMissing"));
    EXPECT_EQ(text("orderReservationLine"), "Storgata Lager");
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderReservationInfo"))->findChildren<QLabel*>().size(), 1);
}

// The seller's name is white on the dark colour of the initials, in both sizes of the chip.
TEST_F(OrderListBodyTest, TheSellersNameIsWhiteOnItsChip)
{
    for (bool dense : {false, true}) {
        SCOPED_TRACE(dense);
        GlobalListItemBodyOrderOptions options = kOrderBodyAllColumns;
        options.dense = dense;
        auto* row = placeOrder({{"tenantUserDisplayName", "Ola Hansen"}}, {}, options);
        ListPaintedCell* cell = nullptr;
        for (auto* c : row->findChildren<ListPaintedCell*>())
            if (c->part(QStringLiteral("orderSellerChip")))
                cell = c;
        ASSERT_NE(cell, nullptr);
        const QRect chip = cell->partRect(QStringLiteral("orderSellerChip"));
        // The chip's rectangle is in cell coordinates and is used on the image as it is, which
        // takes a device pixel ratio of 1.
        const QImage drawn = cell->grab().toImage();
        // Lightness runs from 0 to 255. The sample is taken at mid-height, where the rounded
        // corners do not reach. This check comes first because near-white pixels say nothing about
        // the name if the fill itself is light.
        ASSERT_LT(drawn.pixelColor(chip.left() + 2, chip.center().y()).lightness(), 160) << "a dark fill";
        EXPECT_GT(nearWhitePixels(drawn, chip.adjusted(2, 2, -2, -2)), 20) << "inside the rounded corners";
        delete row;
    }
}

TEST_F(OrderListBodyTest, UnknownDeliveryStateIsLabelledNotStartedInNeutralColours)
{
    Order order = orderLinesOrder({});
    // The state is set on the order object rather than through a patch, so the row is built
    // directly instead of by placeOrder.
    order.deliveryState = OrderDeliveryStateENUM::unknown;
    place(new GlobalListItemBodyOrderWidget(order, kOrderBodyAllColumns));
    const ListCellPart* chip = part("orderDeliveryStateChip");
    // The chip must exist before its fields are read. An unknown state may then use neither the
    // negative fill nor the negative text colour.
    ASSERT_NE(chip, nullptr);
    EXPECT_NE(chip->background, orderNegativeFill());
    EXPECT_NE(chip->style.color, orderNegativeText());
}

} // namespace
} // namespace tallyra::test
