/*
 * Checks the widget that shows one order line in a sale: which columns, buttons, chips and texts
 * it builds, and how it reacts to clicks and to the gross profit switch. placeLine() patches a
 * standard line, opens an order with it in a real SaleCubit over a fake backend, and puts the body
 * in the window. The tests then find child widgets by object name, where nullptr means that the
 * part was not built. A test that places several bodies in turn must delete each one, or a search
 * could find the previous one.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme/color_theme.h"
#include "features/campaigns/campaign_name_chip.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_list/faded_if.h"
#include "features/orders/sections/order_action_button.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_client/features/orders/order_items/order_lines_fixtures.h"
#include "tallyra_client/features/orders/sections/order_section_view_fixture.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"

namespace tallyra::test {
namespace {

// The open sale of the line, read through the real controller over the fake backend.
class SaleLineBodyTest : public OrderSectionViewTest {
protected:
    // The cubit is closed first, while the window and the fake still exist. The openers may be a
    // local object of the test body, which is gone by now, so the pointer to it must be taken out
    // before the base class cleans up.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        OrderSectionViewTest::TearDown();
    }
    // The patch is laid over the standard line, so {} gives that line unchanged. The linked order
    // and the discount reach only the body; the order in the backend holds just the item. The
    // order must be in the fake before onOpenOrder() asks for it. The line stays in the member, so
    // a test can compare with it afterwards. Calling this again replaces order and cubit, so close
    // the old cubit first.
    GlobalListItemBodyOrderItem* placeLine(const api::Json& patch, std::optional<Order> linkedOrder = std::nullopt,
                                           std::optional<OrderDiscount> discount = std::nullopt)
    {
        line.orderItem = orderLinesItem(patch);
        line.linkedOrder = std::move(linkedOrder);
        line.discount = std::move(discount);
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {line.orderItem}));
        cubit = SaleCubit::create(fake->backend());
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        return place(new GlobalListItemBodyOrderItem(cubit, line));
    }
    QLabel* label(const char* name) const { return find<QLabel>(QLatin1String(name)); }

    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit;
    OrderLine line;
};

// Changes nothing but the allowed action. On the standard line without it the plus button is
// disabled, as EachQuantityRuleEnablesItsOwnButton shows.
const api::Json kSaleLineSellable = {{"allowedActions", {"QUANTITY_SOLD"}}};

TEST_F(SaleLineBodyTest, ALinkedLineIsFadedAndHasNoPrices)
{
    const Order linked = orderLinesOrder({}, {{"orderUid", "order-old"}, {"orderNumber", "70001"}});
    GlobalListItemBodyOrderItem* body = placeLine({}, linked);
    // Image and names are faded separately, so both are checked for the same opacity.
    EXPECT_DOUBLE_EQ(fadedOpacityOf(find<QWidget>(QStringLiteral("saleLineImage"))), 0.42);
    EXPECT_DOUBLE_EQ(fadedOpacityOf(find<QWidget>(QStringLiteral("saleLineNames"))), 0.42);
    auto* pill = find<GlobalOtherOrderInfoWidget>(QStringLiteral("saleLineLinkedOrder"));
    ASSERT_NE(pill, nullptr);
    // The pill shows the order number, not the uid "order-old".
    EXPECT_EQ(pill->shownText(), "70001");
    // These parts must not exist at all for a line of another order. Merely hidden ones would
    // still be found and fail here.
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemDeliveryInfo")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("saleLineSide")), nullptr);
    EXPECT_EQ(body->decreaseButton(), nullptr);
    EXPECT_EQ(body->pricesVisibility(), nullptr);
}

struct SaleLineQuantityCase {
    const char* name;
    api::Json item;
    bool controls;
    QString times;
    bool totalColumn;
    bool spacer;
    int unitWeight;
};

TEST_F(SaleLineBodyTest, QuantityDecidesTheColumns)
{
    // Quantities are hundredths, so 300 is shown as "3x" and 150 as "1.5x". Minus one piece counts
    // as a single piece. With any other quantity here a total column appears and the unit price
    // drops from weight 600 to 400. Where the line has a receipt the controls are gone, and the
    // "times" label and the spacer take their place.
    const SaleLineQuantityCase cases[] = {
        {"one piece", kSaleLineSellable, true, "<none>", false, false, 600},
        {"minus one piece",
         {{"allowedActions", {"QUANTITY_SOLD"}}, {"quantityOrdered", -100}},
         true,
         "<none>",
         false,
         false,
         600},
        {"three pieces not editable",
         {{"quantityOrdered", 300}, {"totalPrice", 539700}, {"orderReceiptUid", "receipt-1"}},
         false,
         "3x",
         true,
         true,
         400},
        {"one and a half not editable",
         {{"quantityOrdered", 150}, {"orderReceiptUid", "receipt-1"}},
         false,
         "1.5x",
         true,
         true,
         400},
        {"three pieces editable",
         {{"allowedActions", {"QUANTITY_SOLD"}}, {"quantityOrdered", 300}},
         true,
         "<none>",
         true,
         false,
         400},
    };
    for (const SaleLineQuantityCase& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalListItemBodyOrderItem* body = placeLine(c.item);
        EXPECT_EQ(body->decreaseButton() != nullptr, c.controls);
        QLabel* times = label("saleLineQuantityTimes");
        EXPECT_EQ(times ? times->text() : QStringLiteral("<none>"), c.times);
        EXPECT_EQ(find<QWidget>(QStringLiteral("saleLineTotalColumn")) != nullptr, c.totalColumn);
        EXPECT_EQ(body->findChild<QLabel*>(QStringLiteral("saleLineTotalSpacer")) != nullptr, c.spacer);
        ASSERT_NE(label("saleLineUnitPrice"), nullptr);
        EXPECT_EQ(label("saleLineUnitPrice")->font().weight(), c.unitWeight);
        // The body goes before the cubit it uses is closed, and the next round's searches then see
        // only the new body.
        delete body;
        cubit->close();
    }
}

TEST_F(SaleLineBodyTest, TheDiscountChipIsGreenOrRed)
{
    // The chip needs the discount record to be there, but takes its text and colour from the
    // amounts on the item.
    OrderDiscount discount;
    discount.orderDiscountUid = QStringLiteral("disc-1");
    // A percentage goes before an amount: 1000 gives "- 10%" and 1250 gives "- 12,50%", so
    // decimals appear only when needed. Without a percentage the amount is shown, and -5000 gives
    // "- 50,00". The text has the same minus for both signs, so only the colour tells a negative
    // discount from a positive one.
    struct Case {
        api::Json item;
        QString text;
        QColor fill;
    } cases[] = {
        {{{"itemDiscountPercentage", 1000}, {"totalDiscountAmount", 17990}, {"itemDiscountAmount", 17990}},
         "- 10%",
         orderPositiveFill()},
        {{{"itemDiscountPercentage", 1250}, {"totalDiscountAmount", 22487}}, "- 12,50%", orderPositiveFill()},
        {{{"totalDiscountAmount", -5000}}, "- 50,00", orderNegativeFill()},
    };
    for (const Case& c : cases) {
        GlobalListItemBodyOrderItem* body = placeLine(c.item, std::nullopt, discount);
        auto* chip = find<GlobalChipWidget>(QStringLiteral("saleLineDiscountChip"));
        ASSERT_NE(chip, nullptr) << c.text.toStdString();
        // Reads the member that placeLine() has just filled, so the text belongs to the line on
        // show.
        EXPECT_EQ(GlobalListItemBodyOrderItem::discountChipText(line.orderItem), c.text);
        EXPECT_EQ(chip->fillColor(), c.fill) << c.text.toStdString();
        delete body;
        cubit->close();
    }
    // Discounted without the discount record: struck prices but no chip.
    placeLine({{"totalDiscountAmount", 17990}});
    EXPECT_EQ(find<GlobalChipWidget>(QStringLiteral("saleLineDiscountChip")), nullptr);
}

TEST_F(SaleLineBodyTest, ACampaignDiscountShowsTheCampaignsNameChipAfterThePrices)
{
    OrderDiscount discount;
    discount.orderDiscountUid = QStringLiteral("disc-c");
    discount.name = QStringLiteral("Hjelmkampanje 10 %");
    const api::Json item = {{"itemDiscountPercentage", 1000}, {"totalDiscountAmount", 17990}};
    struct Case {
        DiscountOriginENUM origin;
        bool chip;
    };
    // The two rounds differ only in the origin. The manual one has a name as well, which proves
    // that a name alone does not bring the chip.
    for (const Case& c : {Case{DiscountOriginENUM::campaign, true}, Case{DiscountOriginENUM::manual, false}}) {
        discount.origin = c.origin;
        GlobalListItemBodyOrderItem* body = placeLine(item, std::nullopt, discount);
        auto* chip = find<CampaignNameChipWidget>(QStringLiteral("campaignNameChip"));
        ASSERT_EQ(chip != nullptr, c.chip);
        if (chip) {
            EXPECT_EQ(chip->shownLines(), QStringList({"Hjelmkampanje 10 %"}));
            auto* prices = find<QWidget>(QStringLiteral("saleLineQuantityAndPrices"));
            ASSERT_NE(prices, nullptr);
            // The chip has to be inside the prices block, so that it moves with the prices.
            EXPECT_TRUE(prices->isAncestorOf(chip));
            // Bounds the chip's width, so that a campaign name cannot spread over the whole line.
            EXPECT_LE(chip->width(), 300);
            shoot(QStringLiteral("sale_line_campaign_chip"));
        }
        delete body;
        cubit->close();
    }
}

TEST_F(SaleLineBodyTest, GrossProfitHidesTheControlsWhichKeepTheirSpace)
{
    GlobalListItemBodyOrderItem* body = placeLine(kSaleLineSellable);
    // Taken before the switch, to compare with the size while hidden. Equal sizes mean that the
    // line does not jump when gross profit is turned on and off.
    const QSize before = body->pricesVisibility()->size();
    cubit->onSetDisplayGrossProfit(true);
    pumpEvents(20);
    ASSERT_NE(body->grossProfit(), nullptr);
    EXPECT_TRUE(body->grossProfit()->isVisible());
    // The controls are hidden but still there, so their buttons can be found and the click below
    // has a target.
    EXPECT_FALSE(body->pricesVisibility()->isShown());
    EXPECT_EQ(body->pricesVisibility()->size(), before);
    // A press where the plus button sits reaches nothing.
    QAbstractButton* plus = body->increaseButton();
    ASSERT_NE(plus, nullptr);
    QTest::mouseClick(plus, Qt::LeftButton);
    pumpEvents(20);
    EXPECT_TRUE(fake->itemUpdates.isEmpty());
    cubit->onSetDisplayGrossProfit(false);
    pumpEvents(20);
    // Unlike the controls, the gross profit widget is removed when it is switched off, and
    // body->grossProfit() returns nullptr again.
    EXPECT_EQ(body->grossProfit(), nullptr);
    EXPECT_TRUE(body->pricesVisibility()->isShown());
}

TEST_F(SaleLineBodyTest, EachQuantityRuleEnablesItsOwnButton)
{
    // Limited to one piece: one more is not allowed, one less is.
    GlobalListItemBodyOrderItem* body = placeLine({});
    ASSERT_NE(body->increaseButton(), nullptr);
    EXPECT_FALSE(body->increaseButton()->isEnabled());
    EXPECT_TRUE(body->decreaseButton()->isEnabled());
    // The click on the disabled button comes first, while the list of updates is still empty. An
    // update caused by it could otherwise be taken for the one from the minus button.
    QTest::mouseClick(body->increaseButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_TRUE(fake->itemUpdates.isEmpty());
    QTest::mouseClick(body->decreaseButton(), Qt::LeftButton);
    // The click only starts the update, so the test has to wait for its state before it reads the
    // request.
    saleSpinUntil([&] { return cubit->state().orderItemUpdateState.isComplete(); });
    ASSERT_EQ(fake->itemUpdates.size(), 1);
    // One less than one piece is minus one piece: 100 becomes -100, and zero is passed over.
    EXPECT_EQ(fake->itemUpdates.first().quantityOrdered, -100);
}

TEST_F(SaleLineBodyTest, TheQuantityTapOpensTheTouchQuantityDialog)
{
    // Lives on the stack of this test and is only pointed to by AppRoot, so TearDown has to take
    // it out again.
    FeatureDialogOpeners openers;
    QList<QString> opened;
    openers.openOrderItemChangeQuantityTouchDialog = [&opened](QWidget*, const OrderItem& item) {
        opened << item.orderItemUid;
    };
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    GlobalListItemBodyOrderItem* body = placeLine(kSaleLineSellable);
    ASSERT_NE(body->quantityTapArea(), nullptr);
    QTest::mouseClick(body->quantityTapArea(), Qt::LeftButton);
    // The dialog gets the item of the tapped line; "line-1" is the uid of the standard line.
    EXPECT_EQ(opened, QList<QString>{"line-1"});
}

TEST_F(SaleLineBodyTest, TheBasicBodyShowsNameAndItemCode)
{
    // This body takes only an item and needs no cubit, so no order is opened.
    place(new GlobalListItemBodyOrderItemBasic(orderLinesItem(), 40));
    EXPECT_EQ(label("orderItemBasicName")->text(), "Bell Z20 MIPS hjelm");
    EXPECT_EQ(label("orderItemBasicSku")->text(), "BELL-Z20-M");
}

// The order list of the touch sale gives a line little width: an item code that does not fit ends
// with an ellipsis.
TEST_F(SaleLineBodyTest, ANarrowLineEndsItsItemCodeWithAnEllipsis)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Done by hand and not with placeLine(), because the body must go into a list row and not
    // directly into the window.
    line.orderItem = orderLinesItem({{"allowedActions", {"QUANTITY_SOLD"}},
                                     {"name", "Bell Z20 visir"},
                                     {"sku", "SALE-Z20-VISIR-LONG"},
                                     {"quantityOrdered", 300},
                                     {"totalPrice", 74700}});
    fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {line.orderItem}));
    cubit = SaleCubit::create(fake->backend());
    runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    // As in the touch sale's order list: rows over a stretch in a scroll area that scrolls them.
    auto* lines = new QWidget;
    auto* linesColumn = new QVBoxLayout(lines);
    linesColumn->setContentsMargins(14, 2, 14, 2);
    linesColumn->setSpacing(2);
    // Ends up pointing to the last of the three rows, which is the one measured below.
    GlobalListItem* row = nullptr;
    for (int i = 0; i < 3; ++i) {
        row = new GlobalListItem(
            {.body = new GlobalListItemBodyOrderItem(cubit, line), .onTap = [] {}, .selectable = true});
        linesColumn->addWidget(row);
    }
    linesColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the width of the viewport. With the horizontal bar off as well, the
    // rows must fit into 420 pixels less margins and cannot simply be scrolled sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(lines);
    scroll->setFixedSize(420, 170);
    place(scroll);
    finishColumn();
    // The label can only shorten its text once it has its final width, so the layout must settle
    // first.
    pumpEvents(20);

    // Searches below the one row, since all three rows have children of the same names.
    QWidget* body = row->findChild<QWidget*>(QStringLiteral("saleLineBody"));
    ASSERT_NE(body, nullptr);
    auto* sku = body->findChild<QLabel*>(QStringLiteral("saleLineSku"));
    ASSERT_NE(sku, nullptr);
    EXPECT_TRUE(sku->text().endsWith(QChar(0x2026))) << sku->text().toStdString();
    // An ellipsis alone is not enough: the shortened text must also fit into the label, or its end
    // would be cut off.
    EXPECT_LE(sku->fontMetrics().horizontalAdvance(sku->text()), sku->contentsRect().width());
    shoot(QStringLiteral("sale_line_body_narrow"));
}

TEST_F(SaleLineBodyTest, Screenshot)
{
    OrderDiscount discount;
    discount.orderDiscountUid = QStringLiteral("disc-1");
    const OrderItem sellable = orderLinesItem({{"allowedActions", {"QUANTITY_SOLD"}},
                                               {"reservationType", "WAREHOUSE"},
                                               {"serialnumber", "SN-4471"},
                                               {"note", "Customer wants the visor"}});
    // The amounts agree with each other: 10 % of 89900 is 8990 per piece and 26970 for three, and
    // 269700 - 26970 = 242730, which is the "2 427,30" expected below.
    const OrderItem three = orderLinesItem({{"orderItemUid", "line-2"},
                                            {"name", "Abus Granit X-Plus lås"},
                                            {"sku", "ABUS-540"},
                                            {"quantityOrdered", 300},
                                            {"itemPrice", 89900},
                                            {"itemDiscountPercentage", 1000},
                                            {"itemDiscountAmount", 8990},
                                            {"totalDiscountAmount", 26970},
                                            {"totalPrice", 242730},
                                            {"reservationType", "NONE"},
                                            {"orderReceiptUid", "receipt-1"}});
    const OrderItem old =
        orderLinesItem({{"orderItemUid", "line-3"}, {"name", "Trek FX 2 Disc"}, {"sku", "TREK-FX2-L"}});
    // Only the first two lines belong to the open order. The third comes from the linked order and
    // is given to its body alone.
    fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {sellable, three}));
    cubit = SaleCubit::create(fake->backend());
    runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    OrderLine a;
    a.orderItem = sellable;
    OrderLine b;
    b.orderItem = three;
    b.discount = discount;
    OrderLine c;
    c.orderItem = old;
    c.linkedOrder = orderLinesOrder({}, {{"orderUid", "order-old"}, {"orderNumber", "70001"}});
    QList<GlobalListItemBodyOrderItem*> bodies;
    // All bodies share one cubit, so a single switch of gross profit reaches every line.
    for (const OrderLine& l : {a, b, c}) {
        bodies << new GlobalListItemBodyOrderItem(cubit, l);
        place(new GlobalListItem({.body = bodies.last(), .onTap = [] {}}));
    }
    finishColumn();
    // The three lines with the serial number and note of the first, the discount of the second and
    // the order the third came from.
    const QStringList lines{QStringLiteral("SN-4471"),
                            QStringLiteral("Customer wants the visor"),
                            QStringLiteral("Abus Granit X-Plus lås"),
                            QStringLiteral("2 427,30"),
                            QStringLiteral("Trek FX 2 Disc"),
                            QStringLiteral("70001")};
    expectShown(&window, QStringLiteral("sale_line_bodies"), lines);
    shoot(QStringLiteral("sale_line_bodies"));
    // Without this check the wait below could succeed on a widget that was there from the start.
    for (GlobalListItemBodyOrderItem* body : bodies)
        EXPECT_EQ(body->grossProfit(), nullptr);
    cubit->onSetDisplayGrossProfit(true);
    // The widget is built in answer to a state change, so the test waits for it before the second
    // screenshot.
    EXPECT_TRUE(
        pumpUntil([&bodies] { return bodies.first()->grossProfit() && bodies.first()->grossProfit()->isVisible(); }));
    // The same texts are expected again: turning on gross profit must not remove them from the
    // lines.
    expectShown(&window, QStringLiteral("sale_line_bodies_gross_profit"), lines);
    shoot(QStringLiteral("sale_line_bodies_gross_profit"));
}

} // namespace
} // namespace tallyra::test
