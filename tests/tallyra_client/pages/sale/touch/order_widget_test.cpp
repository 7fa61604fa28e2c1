// The touch order panel over a real sale: the dashboard, the featured payment rows, what a
// selected line or a zero total disables, refunds, pre-payments, the header's forms and CM held.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/date_utils.h"
#include "features/orders/sections/order_section_parts.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/widgets/selected_order_items_actions.h"
#include "l10n/app_localizations.h"
#include "pages/sale/touch/order_widget.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/rich_text.h"

#include "core/state/cubit.h"
#include "support/shown_amount.h"

namespace tallyra::test {
namespace {

// The uid goes through QLatin1String and the name through fromUtf8, so uids here must stay plain
// Latin-1 while names may hold any UTF-8 text. Visibility is set to featured, which the
// pre-payment methods built by hand in the tests below leave out.
OrderPaymentMethod featuredMethod(const char* uid, PaymentMethodCodeENUM code, const char* name)
{
    OrderPaymentMethod m;
    m.storePaymentMethodUid = QLatin1String(uid);
    m.paymentMethodCode = code;
    m.name = QString::fromUtf8(name);
    m.visibility = PaymentMethodVisibilityENUM::featured;
    return m;
}

// Cuts a row down to its uids so that expected rows can be written as plain strings and compared
// with one EXPECT_EQ, in order.
QStringList uidsOf(const QList<OrderPaymentMethod>& row)
{
    QStringList out;
    for (const OrderPaymentMethod& m : row)
        out << m.storePaymentMethodUid;
    return out;
}

// With A, B, C the ends change places to give C, B, A, which pairs up as [C, B] and [A]. With
// five, E, B, C, D, A becomes [E, B], [C, D], [A]. Even counts keep their order, and the odd one
// out lands alone in the last row.
TEST(FeaturedPaymentMethodRows, OddCountsOfThreeOrMoreSwapTheEndsThenPairs)
{
    const QList<OrderPaymentMethod> all = {featuredMethod("A", PaymentMethodCodeENUM::cash, "A"),
                                           featuredMethod("B", PaymentMethodCodeENUM::netsCard, "B"),
                                           featuredMethod("C", PaymentMethodCodeENUM::vipps, "C"),
                                           featuredMethod("D", PaymentMethodCodeENUM::invoice, "D"),
                                           featuredMethod("E", PaymentMethodCodeENUM::foreignCash, "E")};
    // The list runs from empty to five methods, so it covers no rows at all, a lone method, and
    // both odd and even counts on either side of the point where the swap begins.
    const QList<std::pair<int, QList<QStringList>>> cases = {
        {0, {}},
        {1, {{"A"}}},
        {2, {{"A", "B"}}},
        {3, {{"C", "B"}, {"A"}}},
        {4, {{"A", "B"}, {"C", "D"}}},
        {5, {{"E", "B"}, {"C", "D"}, {"A"}}},
    };
    for (const auto& [count, expected] : cases) {
        QList<QStringList> rows;
        // mid(0, count) takes the first count methods, and for a count of 0 it is an empty list,
        // which must give no rows rather than one empty row.
        for (const QList<OrderPaymentMethod>& row : featuredPaymentMethodRows(all.mid(0, count)))
            rows << uidsOf(row);
        EXPECT_EQ(rows, expected) << count << " methods";
    }
}

// Runs a real SaleCubit against FakeSaleBackend and shows an OrderWidget built on that same cubit.
// Tests put orders in the fake, drive the cubit or click buttons, pump events and then look at the
// widgets. What the panel would hand on to other flows, such as payment or discount, is replaced
// by callbacks that write a name into calls.
class TouchOrderPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device info is stored before a panel exists. A test that needs other tenant data
        // sets it again, also before it opens an order and shows the panel.
        runTask(device.device().setDeviceInfo(saleDeviceInfo()));
        KeyRouter::instance().install();
        window.resize(500, 720);
        (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
        showActive(&window);
        // The panel gets the very cubit the tests drive, so a call such as onOpenOrder on it
        // reaches the shown widgets.
        context.lines.sale = sale;
        // Makes a callback for one name. The inner lambda keeps a copy of the pointer, not of the
        // text, so the name must be a string literal or something else that outlives the context.
        // The body awaits nothing and ends as soon as it has written to calls.
        auto record = [this](const char* name) {
            return [this, name](QWidget*) -> QCoro::Task<void> {
                calls << QLatin1String(name);
                co_return;
            };
        };
        // The flag is turned into one of two names, so calls shows both that an order was started
        // and whether it was VAT free.
        context.createOrder = [this](QWidget*, bool vatFree) -> QCoro::Task<void> {
            calls << (vatFree ? QStringLiteral("createVatFree") : QStringLiteral("create"));
            co_return;
        };
        context.openReturnOrExchange = record("return");
        context.discount = record("discount");
        context.prePayment = record("prePayment");
        context.refundPrePayment = record("refundPrePayment");
        context.lines.actions.parkOrConfirmOrder = record("park");
        context.lines.actions.deleteOrderDialog = record("delete");
        context.lines.actions.openPaymentDialog = record("payment");
        context.lines.actions.addCustomer = record("addCustomer");
        context.lines.actions.addGuestCustomer = record("addGuest");
        // The uid is joined to the name, so a test can tell which featured button was pressed: the
        // card gives "featured:card".
        context.featuredPayment = [this](QWidget*, OrderPaymentMethod m) -> QCoro::Task<void> {
            calls << QStringLiteral("featured:") + m.storePaymentMethodUid;
            co_return;
        };
        context.withSaleListener = false;
    }
    // The panel goes first, while the cubit is still open. Members are destroyed in reverse order,
    // so calls and context would be gone before window deleted a panel left in its layout.
    // Deleting a null QPointer does nothing, so a test may have deleted the panel itself.
    void TearDown() override
    {
        delete panel.data();
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        sale->close();
    }
    // Adds a new panel to the window's layout and leaves an earlier one in place. A test that
    // shows the panel more than once must delete the old one first, or both would share the
    // window.
    OrderWidget* showPanel()
    {
        panel = new OrderWidget(context, &window);
        window.layout()->addWidget(panel);
        pumpEvents(20);
        return panel;
    }
    // Opens the order with the given featured methods read for it.
    void openOrder(Order order, QList<OrderPaymentMethod> methods = {})
    {
        // The order must be in the fake before the cubit asks for it. An existing entry under the
        // same uid is replaced, and the methods replace those of an earlier call, so leaving them
        // out means none.
        fake->orders.insert(order.orderUid, order);
        fake->paymentMethods = std::move(methods);
        runTask(sale->onInit());
        runTask(sale->onOpenOrder(order.orderUid, QStringLiteral("store-t")));
        runTask(sale->onGetPaymentMethods());
        pumpEvents(20);
    }
    // The shown one: a part built again leaves its old widgets hidden until they are deleted.
    template <class T = GlobalButton>
    T* find(const QString& name) const
    {
        // isVisibleTo asks whether the widget would show if the panel did, so it follows hidden
        // parents up to the panel but not the state of the window. A null result therefore means
        // "not shown", which the tests use to check that something is absent.
        for (T* w : panel->findChildren<T*>(name))
            if (w->isVisibleTo(panel))
                return w;
        return nullptr;
    }
    QLabel* label(const char* name) const { return find<QLabel>(QLatin1String(name)); }
    // False means either a disabled button or no visible button of that name. Where the difference
    // matters, check find() for null as well.
    bool enabled(const char* name) const
    {
        auto* b = find(QLatin1String(name));
        return b && b->isEnabled();
    }
    // Amounts are in hundredths, so 149900 reads as 1 499,00. Total and remaining are separate
    // because the panel treats them differently, and both may be negative. The uid is o1 each
    // time, so a second order in the same test needs its own uid before it goes into the fake, or
    // it would replace the first.
    static Order orderWithTotal(qint64 total, qint64 remaining)
    {
        OrderItem helmet = saleLine(QStringLiteral("l1"));
        helmet.name = QStringLiteral("Bell Z20 MIPS hjelm");
        helmet.totalPrice = total;
        Order o = saleOrder(QStringLiteral("o1"), {helmet});
        o.orderTotals.grandTotal = total;
        // The margin figures are the ones the CM test expects to see while the button is held.
        o.orderTotals.grossProfitAmount = 4000;
        o.orderTotals.grossProfitPercentage = 2680;
        o.settlementTotals.remaining = remaining;
        // Delete and offer are allowed by default; tests that depend on the allowed actions
        // replace this list.
        o.allowedActions = {AllowedOrderActionENUM::delete_, AllowedOrderActionENUM::offer};
        o.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
        return o;
    }

    // Declared first, so the virtual clock is in place before the other members are built and is
    // removed after they are gone.
    ScopedVirtualClock vc;
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    // Built from fake, so it has to be declared after it.
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
    TouchOrderPanelContext context;
    // A QPointer turns null when the panel is deleted, which lets a test delete it early without
    // leaving TearDown a dangling pointer.
    QPointer<OrderWidget> panel;
    // The names written by the callbacks, in the order they ran.
    QStringList calls;
};

TEST_F(TouchOrderPanelTest, TheDashboardStartsASaleOrAVatFreeSaleAndAReturn)
{
    // Holding the answer before onInit freezes the read half way, so the working body can be seen.
    // The key is the call's name followed by the uid, and release must use the same text.
    fake->hold(QStringLiteral("getOrderByOrderUid o9"));
    // The device names o9 as its open order, which is what makes onInit read it.
    fake->device = saleDeviceInfo(QStringLiteral("o9"));
    fake->orders.insert(QStringLiteral("o9"), saleOrder(QStringLiteral("o9")));
    runTask(sale->onInit());
    showPanel();
    EXPECT_EQ(panel->body(), OrderWidget::Body::working) << "the till's last order is still being read";
    fake->release(QStringLiteral("getOrderByOrderUid o9"));
    ASSERT_TRUE(pumpUntil([&] { return panel->body() == OrderWidget::Body::open; }));
    // The order has left the sale: the dashboard again.
    sale->onResetStateToInitial();
    ASSERT_TRUE(pumpUntil([&] { return panel->body() == OrderWidget::Body::dashboard; }));
    pumpEvents(20);
    screenshot(&window, QStringLiteral("touch_order_dashboard"));

    GlobalButton* start = panel->dashboard()->saleButton();
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(panel->dashboard()->returnButton(), Qt::LeftButton);
    ASSERT_NE(start->menuButton(), nullptr);
    QTest::mouseClick(start->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }));
    GlobalButton* vatFree = nullptr;
    // The menu opens as a dialog in the window's host, so its entries are searched there and not
    // with find(), which looks inside the panel. The entry is recognised by its English text.
    for (GlobalButton* b : DialogHost::of(&window)->top()->findChildren<GlobalButton*>())
        if (b->text().contains(QStringLiteral("VAT Free Sale")))
            vatFree = b;
    ASSERT_NE(vatFree, nullptr);
    QTest::mouseClick(vatFree, Qt::LeftButton);
    // Waits for three entries before comparing: the sale button, the return button and the menu's
    // VAT free entry, in the order they were clicked.
    ASSERT_TRUE(pumpUntil([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls, (QStringList{"create", "return", "createVatFree"}));
}

TEST_F(TouchOrderPanelTest, AFailedReadOfTheTillsOpenOrderIsSaidAndATapTriesAgain)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const AppLocalizations& l = AppLocalizations::current();
    fake->device = saleDeviceInfo(QStringLiteral("o9"));
    fake->orders.insert(QStringLiteral("o9"), orderWithTotal(14900, 14900));
    // orderWithTotal gives the uid o1, so it is changed to match the key the order is stored
    // under.
    fake->orders[QStringLiteral("o9")].orderUid = QStringLiteral("o9");
    // One lost answer is used up by one call. onInit spends this one, so the retry below needs its
    // own.
    fake->loseAnswer(QStringLiteral("getOrderByOrderUid o9"));
    runTask(sale->onInit());
    showPanel();
    ASSERT_EQ(panel->body(), OrderWidget::Body::startFailed);
    auto* error = panel->findChild<GlobalErrorWidget*>(QStringLiteral("saleStartFailureError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->findChild<QLabel*>(QStringLiteral("errorMessage"))->text(), l.saleOpenOrderReadFailed());
    EXPECT_EQ(error->findChild<QLabel*>(QStringLiteral("errorSubtitle"))->text(), l.connectionLostExceptionMessage());
    screenshot(&window, QStringLiteral("touch_order_start_failed"));

    // A first try fails the same way; the second opens the till's order.
    fake->loseAnswer(QStringLiteral("getOrderByOrderUid o9"));
    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    // Waiting for the lost answer to be used up proves that the tap sent a new read. Without it,
    // the next wait could pass at once on the state left by the first failure, before the retry
    // had begun.
    ASSERT_TRUE(pumpUntil([&] { return !fake->lost.contains(QStringLiteral("getOrderByOrderUid o9")); }));
    ASSERT_TRUE(pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
    EXPECT_EQ(panel->body(), OrderWidget::Body::startFailed);
    // The error view is looked up again, because the retry may have replaced the earlier one and
    // left the old pointer dangling.
    error = panel->findChild<GlobalErrorWidget*>(QStringLiteral("saleStartFailureError"));
    ASSERT_NE(error, nullptr);
    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return panel->body() == OrderWidget::Body::open; }));
    EXPECT_EQ(sale->state().order.data->orderUid, QStringLiteral("o9"));
    // Three reads in all: the one from onInit, the first retry that fails and the second that
    // opens the order.
    EXPECT_EQ(fake->calls.count(QStringLiteral("getOrderByOrderUid o9")), 3);
}

TEST_F(TouchOrderPanelTest, FeaturedButtonsFollowTheRowsAndAZeroTotalLeavesOnlyCash)
{
    // Given as cash, card, Vipps, so the swap of the ends puts Vipps first and leaves cash alone
    // in the second row.
    const QList<OrderPaymentMethod> methods = {featuredMethod("cash", PaymentMethodCodeENUM::cash, "Kontant"),
                                               featuredMethod("card", PaymentMethodCodeENUM::netsCard, "Kort"),
                                               featuredMethod("vipps", PaymentMethodCodeENUM::vipps, "Vipps")};
    Order order = orderWithTotal(149900, 149900);
    order.customerAddress.displayName = QStringLiteral("Ola Hansen");
    order.customerAddress.address = QStringLiteral("Storgata 1");
    order.customerAddress.postalCode = QStringLiteral("0155");
    order.customerAddress.city = QStringLiteral("Oslo");
    openOrder(order, methods);
    showPanel();
    ASSERT_EQ(panel->body(), OrderWidget::Body::open);
    auto* vipps = find(QStringLiteral("featuredPayment:vipps"));
    auto* card = find(QStringLiteral("featuredPayment:card"));
    auto* cash = find(QStringLiteral("featuredPayment:cash"));
    ASSERT_TRUE(vipps && card && cash);
    // Rows [vipps, card] and [cash]: cash alone spans the row under them.
    EXPECT_EQ(vipps->y(), card->y());
    // x and y are relative to the parent widget, so these comparisons hold as long as the buttons
    // share one.
    EXPECT_LT(vipps->x(), card->x());
    EXPECT_GT(cash->y(), vipps->y());
    // QRect::right() is x + width - 1, hence the + 1. If Vipps began at 0 and the card covered 250
    // to 489, cash would have to be 489 - 0 + 1 = 490 wide.
    EXPECT_EQ(cash->width(), card->geometry().right() - vipps->x() + 1);
    EXPECT_EQ(vipps->text(), QStringLiteral("Pay with Vipps"));
    EXPECT_NE(find(QStringLiteral("orderOtherPayment")), nullptr) << "featured methods replace Payment";
    EXPECT_EQ(find(QStringLiteral("orderPayment")), nullptr);
    EXPECT_EQ(label("orderTotal")->text(), tallyra::test::shownAmounts("1 499,00"));
    EXPECT_NE(find<QLabel>(QStringLiteral("customerName")), nullptr);
    ASSERT_NE(find<QLabel>(QStringLiteral("customerAddress")), nullptr);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("customerAddress"))->text().contains(QStringLiteral("0155 Oslo")));
    screenshot(&window, QStringLiteral("touch_order_panel"));
    QTest::mouseClick(card, Qt::LeftButton);
    QTest::mouseClick(find(QStringLiteral("orderOtherPayment")), Qt::LeftButton);
    pumpEvents(10);
    EXPECT_EQ(calls, (QStringList{"featured:card", "payment"}));

    // A total of zero: the card and Vipps cannot pay it, cash still can.
    Order zero = orderWithTotal(0, 0);
    // A new uid keeps o1 in the fake and makes this a change of order rather than a new read of
    // the same one.
    zero.orderUid = QStringLiteral("o2");
    fake->orders.insert(zero.orderUid, zero);
    runTask(sale->onOpenOrder(zero.orderUid, QStringLiteral("store-t")));
    runTask(sale->onGetPaymentMethods());
    pumpEvents(20);
    // The methods are the same three as before, so the difference comes from the total alone.
    EXPECT_TRUE(enabled("featuredPayment:cash"));
    EXPECT_FALSE(enabled("featuredPayment:card"));
    EXPECT_FALSE(enabled("featuredPayment:vipps"));
}

TEST_F(TouchOrderPanelTest, OneSelectedLineSwapsTheCustomerForTheBarAndDisablesTheOrderButtons)
{
    fake->paymentMethods = {};
    Order order = orderWithTotal(149900, 149900);
    // A completed pre-payment is what brings up the add and refund buttons in place of the single
    // pre-payment button.
    order.settlements.append([] {
        Settlement s;
        s.settlementCode = SettlementCodeENUM::prePayment;
        s.state = SettlementStateENUM::complete;
        s.amount = 20000;
        return s;
    }());
    openOrder(order, {featuredMethod("card", PaymentMethodCodeENUM::netsCard, "Kort"), [] {
                          OrderPaymentMethod pre;
                          pre.storePaymentMethodUid = QStringLiteral("pre");
                          pre.paymentMethodCode = PaymentMethodCodeENUM::prePayment;
                          pre.allowPrepayment = true;
                          return pre;
                      }()});
    showPanel();
    const QStringList orderButtons = {
        "orderDelete",          "orderPark",          "orderDiscount",        "orderMore", "orderOtherPayment",
        "featuredPayment:card", "orderAddPrePayment", "orderRefundPrePayment"};
    // Checked first, so that a button missing after the selection is due to the selection and not
    // to a misspelt name.
    for (const QString& name : orderButtons)
        ASSERT_NE(find(name), nullptr) << name.toStdString();
    // The two pre-payment buttons are left out here: for them the test asks just that they exist
    // before the line is selected.
    for (const char* name :
         {"orderDelete", "orderPark", "orderDiscount", "orderMore", "orderOtherPayment", "featuredPayment:card"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_NE(find<QWidget>(QStringLiteral("orderCustomer")), nullptr);

    // The line is selected through the cubit instead of a click, so the test doesn't depend on how
    // a row handles the mouse.
    sale->onOrderItemSelected(sale->state().getOrderLines().first());
    pumpEvents(20);
    OrderOpenWidget* open = panel->openOrder();
    ASSERT_NE(open->selectedActions(), nullptr);
    EXPECT_TRUE(open->selectedActions()->isVisible());
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderCustomer")), nullptr) << "the bar takes the customer's place";
    // A button passes if it is gone, hidden or disabled, since the selection may do any of these.
    // find() is tested first because it may return null.
    for (const QString& name : orderButtons)
        EXPECT_FALSE(find(name) && find(name)->isVisible() && find(name)->isEnabled()) << name.toStdString();
    screenshot(&window, QStringLiteral("touch_order_panel_selected"));

    sale->onUnselectAllOrderItems();
    pumpEvents(20);
    EXPECT_TRUE(enabled("orderPark"));
    // The bar is removed once nothing is selected, not merely hidden, so the accessor gives null
    // again.
    EXPECT_EQ(panel->openOrder()->selectedActions(), nullptr);
}

TEST_F(TouchOrderPanelTest, ANegativeTotalIsARefundInRedWithoutFeaturedButtons)
{
    // Total and remaining are both -15000, so there is still 150,00 to pay back. In that case the
    // single Refund button stands in for the featured card.
    openOrder(orderWithTotal(-15000, -15000), {featuredMethod("card", PaymentMethodCodeENUM::netsCard, "Kort")});
    showPanel();
    QLabel* total = label("orderTotal");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), QStringLiteral("-150,00"));
    EXPECT_EQ(total->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFD5110F));
    GlobalButton* pay = find(QStringLiteral("orderPayment"));
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->text(), QStringLiteral("Refund"));
    EXPECT_TRUE(pay->isDestructive());
    EXPECT_EQ(find(QStringLiteral("featuredPayment:card")), nullptr);

    // Money back but nothing left to settle: the featured buttons refund with their method.
    Order settled = orderWithTotal(-15000, 0);
    settled.orderUid = QStringLiteral("o3");
    fake->orders.insert(settled.orderUid, settled);
    runTask(sale->onOpenOrder(settled.orderUid, QStringLiteral("store-t")));
    pumpEvents(20);
    GlobalButton* card = find(QStringLiteral("featuredPayment:card"));
    ASSERT_NE(card, nullptr);
    // The method's own name is put into the text, here Kort.
    EXPECT_EQ(card->text(), QStringLiteral("Refund with Kort"));
    EXPECT_TRUE(card->isDestructive());
}

TEST_F(TouchOrderPanelTest, PrePaidAndRemainingAndTheTwoPrePaymentButtons)
{
    // A total of 500,00 with 200,00 pre-paid leaves 300,00, and the three figures are set by hand
    // to agree.
    Order order = orderWithTotal(50000, 30000);
    Settlement pre;
    pre.settlementCode = SettlementCodeENUM::prePayment;
    pre.state = SettlementStateENUM::complete;
    pre.amount = 20000;
    order.settlements = {pre};
    // The paid sum is given separately because the order is handed over ready made: adding a
    // settlement to it does not change its totals.
    order.settlementTotals.totals = 20000;
    openOrder(order);
    showPanel();
    EXPECT_EQ(label("orderPaid")->text(), QStringLiteral("200,00"));
    EXPECT_EQ(label("orderPrePaid")->text(), QStringLiteral("200,00"));
    EXPECT_EQ(label("orderPrePaidRemaining")->text(), QStringLiteral("300,00"));
    // Once a pre-payment is complete, the single button gives way to the add and refund pair.
    EXPECT_EQ(find(QStringLiteral("orderPrePayment")), nullptr);
    ASSERT_NE(find(QStringLiteral("orderAddPrePayment")), nullptr);
    ASSERT_NE(find(QStringLiteral("orderRefundPrePayment")), nullptr);
    // With no featured methods and a positive total, the plain button keeps its usual text.
    EXPECT_EQ(find(QStringLiteral("orderPayment"))->text(), QStringLiteral("Payment"));
}

// At the panel's height in a 1280 x 720 window, with two featured methods and the pre-payment
// button, two lines show whole under the customer's buttons without scrolling.
TEST_F(TouchOrderPanelTest, TwoLinesShowWholeUnderTheCustomerAtTheSmallestWindow)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    window.resize(500, 664);
    OrderItem visor = saleLine(QStringLiteral("l1"));
    visor.name = QStringLiteral("Bell Z20 visir");
    visor.sku = QStringLiteral("SALE-Z20-VISIR");
    visor.totalPrice = 24900;
    OrderItem light = saleLine(QStringLiteral("l2"));
    light.name = QStringLiteral("Hjelmlykt USB");
    light.sku = QStringLiteral("SALE-HJELMLYKT");
    light.totalPrice = 39900;
    // Taken at payment from the store's warehouse: the delivery text takes two lines, as in the sale.
    // With a footer discount of 10 % on each, which makes the rows taller still.
    for (OrderItem* item : {&visor, &light}) {
        item->quantityReserved = 100;
        item->warehouseUid = QStringLiteral("wh-1");
        item->warehouseName = QStringLiteral("Storgata Lager");
        // The full price must be copied before totalPrice is reduced below. For the visor, 24900
        // stays as the item price, the discount is 24900 / 10 = 2490 and totalPrice ends at 22410.
        // For the light it is 39900, 3990 and 35910.
        item->itemPrice = item->totalPrice;
        item->itemDiscountPercentage = 1000;
        item->totalDiscountAmount = item->totalPrice / 10;
        item->totalPrice -= item->totalDiscountAmount;
    }
    // The order takes copies of the two lines, so it is built after the loop has finished changing
    // them.
    Order order = saleOrder(QStringLiteral("o1"), {visor, light});
    order.orderTotals.grandTotal = 64800;
    order.settlementTotals.remaining = 64800;
    order.allowedActions = {AllowedOrderActionENUM::delete_};
    order.tenantUserDisplayName = QStringLiteral("Ola Hansen");
    OrderPaymentMethod pre;
    pre.storePaymentMethodUid = QStringLiteral("pre");
    pre.paymentMethodCode = PaymentMethodCodeENUM::prePayment;
    pre.allowPrepayment = true;
    openOrder(order,
              {featuredMethod("cash", PaymentMethodCodeENUM::cash, "Kontant"),
               featuredMethod("card", PaymentMethodCodeENUM::netsCard, "Kort"), pre});
    showPanel();
    pumpEvents(20);
    ASSERT_NE(find(QStringLiteral("orderPrePayment")), nullptr);
    ASSERT_NE(find(QStringLiteral("featuredPayment:card")), nullptr);
    auto* scroll = find<QScrollArea>(QStringLiteral("orderLinesScroll"));
    ASSERT_NE(scroll, nullptr);
    screenshot(&window, QStringLiteral("touch_order_two_lines"));
    // A scroll bar with a maximum of 0 has nowhere to go, which means that the lines fit the
    // viewport whole. The message gives both heights, so a failure shows how much is missing.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
        << "lines " << scroll->widget()->height() << " px in a list of " << scroll->viewport()->height();
    auto* add = find(QStringLiteral("addCustomer"));
    ASSERT_NE(add, nullptr);
    // The button and the list need not share a parent, so both points are mapped to the window.
    // The button's lower edge must not be below the top of the list.
    EXPECT_LE(add->mapTo(&window, QPoint(0, add->height())).y(), scroll->mapTo(&window, QPoint(0, 0)).y())
        << "the list starts under the add-customer button";
    EXPECT_EQ(find(QStringLiteral("orderPrePayment"))->height(), 48) << "ordinary buttons in a short window";

    // Where the window has room, the payment buttons are large again.
    window.resize(500, 1000);
    // The resize needs a round of events before the layout and the button heights follow it.
    pumpEvents(20);
    EXPECT_EQ(find(QStringLiteral("orderPrePayment"))->height(), 64);
    EXPECT_EQ(find(QStringLiteral("featuredPayment:card"))->height(), 64);
}

// The billed service cases of a touch order: a strip under the header for an order that bills
// service work on a tenant with the workshop, a fresh holder per order, none for an order billing nothing.
TEST_F(TouchOrderPanelTest, TheBilledServiceCasesStripFollowsTheOrder)
{
    // Replaces the device info from SetUp with one that has the active workshop extension, before
    // the order is opened and the panel is built.
    DeviceInfo info = saleDeviceInfo();
    TenantExtension workshop;
    workshop.active = true;
    workshop.extensionCode = ExtensionCodeENUM::serviceWorkshop;
    info.tenantInfo.extensions = {workshop};
    runTask(device.device().setDeviceInfo(info));
    // A small cubit that remembers which order it was made for, so the test can tell the holders
    // apart and ask whether they are closed.
    struct Holder : Cubit<int> {
        explicit Holder(QString uid) : Cubit(0), orderUid(std::move(uid)) {}
        QString orderUid;
    };
    // Keeps a reference to each holder made, so it can still be examined after the panel has let
    // go of it.
    QList<std::shared_ptr<Holder>> made;
    QList<Qt::Orientation> axes;
    context.billedCases.makeHolder = [&made](QString uid) -> std::shared_ptr<CubitBase> {
        made << std::make_shared<Holder>(uid);
        return made.last();
    };
    // The cast down to Holder is valid because makeHolder above makes nothing else. The axis is
    // written down so the test can check that the touch panel asks for a horizontal list.
    context.billedCases.makeList = [&axes](std::shared_ptr<CubitBase> holder, Qt::Orientation axis,
                                           QWidget*) -> QWidget* {
        axes << axis;
        return new QLabel(QStringLiteral("Service order for ") + std::static_pointer_cast<Holder>(holder)->orderUid);
    };
    // The first line's paymentOnly reservation is what makes the order bill service work here; the
    // plain order further down lacks it and gets no strip.
    const auto billing = [](const QString& uid) {
        Order o = orderWithTotal(1000, 1000);
        o.orderUid = uid;
        o.items.first().reservationType = SalesReservationTypeENUM::paymentOnly;
        return o;
    };
    openOrder(billing(QStringLiteral("o1")));
    showPanel();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(axes, QList<Qt::Orientation>{Qt::Horizontal});
    QWidget* strip = panel->openOrder()->billedCasesStrip();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    // Both are mapped to the panel, since the strip and the seller label may have different
    // parents.
    EXPECT_GT(strip->mapTo(panel, QPoint()).y(),
              find<QLabel>(QStringLiteral("orderSeller"))->mapTo(panel, QPoint()).y())
        << "under the header";
    screenshot(&window, QStringLiteral("touch_order_billed_cases"));

    Order second = billing(QStringLiteral("o2"));
    fake->orders.insert(second.orderUid, second);
    runTask(sale->onOpenOrder(second.orderUid, QStringLiteral("store-t")));
    pumpEvents(20);
    // At least two, not exactly two: the panel may make more than one holder while it changes
    // order. The checks below therefore look at the last one.
    ASSERT_GE(made.size(), 2);
    EXPECT_TRUE(made.first()->isClosed()) << "o1's holder goes with its order";
    EXPECT_EQ(made.last()->orderUid, QStringLiteral("o2"));
    EXPECT_FALSE(made.last()->isClosed());
    // The count is kept so the plain order can be shown to add none, however many o2 took.
    const qsizetype madeForO2 = made.size();

    Order plain = orderWithTotal(1000, 1000);
    plain.orderUid = QStringLiteral("o3");
    fake->orders.insert(plain.orderUid, plain);
    runTask(sale->onOpenOrder(plain.orderUid, QStringLiteral("store-t")));
    pumpEvents(20);
    // The last holder belonged to o2, so leaving that order must close it even though no new
    // holder takes its place.
    EXPECT_TRUE(made.last()->isClosed());
    EXPECT_FALSE(panel->openOrder()->billedCasesHolder());
    EXPECT_FALSE(panel->openOrder()->billedCasesStrip());
    EXPECT_EQ(made.size(), madeForO2) << "no holder for an order that bills nothing";
}

TEST_F(TouchOrderPanelTest, TheHeaderShowsTheStateChipWithoutANumberAndAnOfferChip)
{
    Order fresh = orderWithTotal(1000, 1000);
    // Without a number the header still shows the order word, and the state chip stands where the
    // number would be absent.
    fresh.orderNumber.clear();
    fresh.vatFree = true;
    openOrder(fresh);
    showPanel();
    EXPECT_NE(find<QLabel>(QStringLiteral("orderWord")), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("orderStateChip")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderNumber")), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("orderVatFreeChip")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("orderSeller"))->text(), QStringLiteral("Kari Nordmann"));

    Order offer = orderWithTotal(1000, 1000);
    offer.orderUid = QStringLiteral("o4");
    // The order keeps the number it was built with, so a missing number label below comes from the
    // offer type and not from an empty number.
    offer.orderType = OrderTypeENUM::offer;
    fake->orders.insert(offer.orderUid, offer);
    runTask(sale->onOpenOrder(offer.orderUid, QStringLiteral("store-t")));
    pumpEvents(20);
    EXPECT_NE(find<QWidget>(QStringLiteral("orderOfferChip")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("orderWord")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderNumber")), nullptr) << "the number follows the word only";
}

TEST_F(TouchOrderPanelTest, TheOrderWordAndNumberAreALittleLargerThanTheSellerBelowThem)
{
    openOrder(orderWithTotal(1000, 1000));
    showPanel();
    QLabel* seller = find<QLabel>(QStringLiteral("orderSeller"));
    ASSERT_NE(seller, nullptr);
    // QFontInfo gives the pixel size really in use, whereas QFont::pixelSize() is -1 for a font
    // set in points.
    const int body = QFontInfo(seller->font()).pixelSize();
    ASSERT_GT(body, 0);
    QLabel* word = find<QLabel>(QStringLiteral("orderWord"));
    ASSERT_NE(word, nullptr);
    EXPECT_GT(QFontInfo(word->font()).pixelSize(), body);
    // The number is drawn by its text view, in the pieces' own style.
    auto* number = find<OrderCopyableText>(QStringLiteral("orderNumber"));
    ASSERT_NE(number, nullptr);
    const QList<RichTextPiece> pieces = number->textView()->pieces();
    ASSERT_EQ(pieces.size(), 1);
    // The number comes from saleOrder, which was given the uid o1.
    EXPECT_EQ(pieces[0].text, QStringLiteral("N-o1"));
    EXPECT_GT(pieces[0].style.fontSize, body);
    EXPECT_EQ(pieces[0].style.fontWeight, 700);
    screenshot(&window, QStringLiteral("touch_order_header"));
}

TEST_F(TouchOrderPanelTest, TheCreationTimeReadsTheStoresZoneNotThePcs)
{
    // The process runs in UTC, where the time would read 00:37. Neither expected text matches
    // that, so code that used the process's zone would fail in both cases.
    ScopedProcessTimeZone utc("UTC0");
    Order order = orderWithTotal(1000, 1000);
    order.creationTime = *api::DateTime::parse("2026-12-18T00:37:00.000Z");
    openOrder(order);
    const struct {
        const char* zone;
        // 00:37 UTC is 01:37 in Oslo, an hour ahead in December. In New York, five hours behind,
        // it is 19:37 on the day before, so the date has to follow the zone too.
        const char* shown;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026, 01:37"},
        {"America/New_York", "17.12.2026, 19:37"},
    };
    for (const auto& c : cases) {
        // The zone must be set before the panel is built and lasts for one round of the loop.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        showPanel();
        ASSERT_TRUE(label("orderCreatedAt")) << c.zone;
        EXPECT_EQ(label("orderCreatedAt")->text(), QString::fromLatin1(c.shown)) << c.zone;
        // Deleted inside the loop, so the next showPanel starts with an empty window and label()
        // can't find the old text.
        delete panel.data();
    }
}

TEST_F(TouchOrderPanelTest, TheMoreMenuCountsDistinctReceiptsAndFollowsTheOrderType)
{
    Order order = orderWithTotal(1000, 1000);
    OrderItem second = saleLine(QStringLiteral("l2"));
    // The three lines carry r1, r2 and r1, so there are two different receipts and the entry must
    // read "Receipt (2)", not 3.
    order.items[0].orderReceiptUid = QStringLiteral("r1");
    second.orderReceiptUid = QStringLiteral("r2");
    OrderItem third = saleLine(QStringLiteral("l3"));
    third.orderReceiptUid = QStringLiteral("r1");
    order.items << second << third;
    // Taking away the offer action leaves "Change to offer" in the menu but turned off.
    order.allowedActions = {};
    SaleState state = saleStateWith(order);
    // Builds the entries straight from a state, without a panel. A disabled entry gets " (off)"
    // after its label, so one list of strings checks order, text and whether it can be used.
    auto labels = [&](const SaleState& s) {
        QStringList out;
        for (const TouchOrderMoreEntry& e : touchOrderMoreEntries(s, context, &window))
            out << (e.enabled ? e.label : e.label + QStringLiteral(" (off)"));
        return out;
    };
    EXPECT_EQ(labels(state),
              (QStringList{"Note", "Set as confirmed", "Change to offer (off)", "Send to email", "Order handling",
                           "History", "Print PDF", "Receipt (2)"}));
    // The same order as an offer: the email and expiry entries take the offer's form, "Set as
    // confirmed" goes, and with the receipt uids cleared there is no receipt entry at all.
    order.orderType = OrderTypeENUM::offer;
    for (OrderItem& i : order.items)
        i.orderReceiptUid.clear();
    EXPECT_EQ(labels(saleStateWith(order)),
              (QStringList{"Note", "Send offer on email", "Change expiration date", "Change to order", "Order handling",
                           "History", "Print PDF"}));
}

TEST_F(TouchOrderPanelTest, HoldingCmShowsTheGrossProfitUntilReleased)
{
    openOrder(orderWithTotal(14900, 14900));
    showPanel();
    GlobalButton* cm = find(QStringLiteral("showOrderMargin"));
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->text(), QStringLiteral("CM"));
    EXPECT_EQ(find<GrossProfitWidget>(QStringLiteral("orderGrossProfit")), nullptr);
    // Press and release are sent apart, because a click would do both and leave nothing to see in
    // between.
    QTest::mousePress(cm, Qt::LeftButton);
    pumpEvents(10);
    EXPECT_TRUE(sale->state().displayGrossProfit);
    auto* profit = find<GrossProfitWidget>(QStringLiteral("orderGrossProfit"));
    ASSERT_NE(profit, nullptr);
    // 4000 and 2680 are the margin amount and percentage from orderWithTotal, formatted by the
    // widget's own function so the test doesn't repeat the format.
    EXPECT_EQ(profit->shownAmountText(), GrossProfitWidget::amountText(4000, 2680));
    // The release goes to the same button as the press, so that button must survive the change the
    // press makes to the panel.
    QTest::mouseRelease(cm, Qt::LeftButton);
    pumpEvents(10);
    EXPECT_FALSE(sale->state().displayGrossProfit);
    EXPECT_EQ(find<GrossProfitWidget>(QStringLiteral("orderGrossProfit")), nullptr);
}

} // namespace
} // namespace tallyra::test
