#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "core/diagnostics/named_log.h"
#include "core/files/base64_encoded_file.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/theme/app_sizes.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/config_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/reports_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/user/user_manager.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/completed/payment_receipt_tasks_view.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_input_cubit.h"
#include "features/payment/payment_method_input_view.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "l10n/app_localizations.h"
#include "payment_completed_focus.h"
#include "payment_e2e_fixture.h"
#include "standin/areas/orders.h"
#include "standin/areas/payment.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include <QApplication>

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari's PC at Kasse 1 of Storgata; an open order of two helmets, paid through the processing step.
class PaymentSettlementsEndToEnd : public test::PaymentEndToEndFixture {
protected:
    // The options go to the base fixture at construction, which is how the late-answer fixture
    // below gets a shorter request time-out without a set-up of its own.
    explicit PaymentSettlementsEndToEnd(ClientHarness::Options options = {}) : PaymentEndToEndFixture(options) {}

    // Starts the dialog on the order and returns without waiting for it; the outcome arrives later
    // in result. A test that opens a second dialog has to reset result first, or its wait for the
    // end is met at once by the value of the one before.
    void openPayment(const Order& order, PaymentDialogOptions options = {})
    {
        PaymentDialogDeps deps;
        deps.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->processing =
            PaymentProcessingBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        steps->exchangeNotes =
            ExchangeNotePrintBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        deps.steps = steps;
        deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                                  repositories.stockRepository());
        deps.input = PaymentInputBackend::of(repositories.giftcardRepository(), repositories.currencyRepository(),
                                             repositories.configRepository());
        // Both lambdas read the fixture's members when they are called, not when the dialog is
        // opened, and they capture this, so they may only be called while the fixture lives.
        deps.input.tenantUid = [this] { return tenant; };
        deps.input.storeUid = [this] { return store; };
        // The lambda captures nothing and takes what it needs by value: a coroutine keeps its
        // parameters in its own frame, while captures would stay in the closure, which is gone
        // once openPayment returns. Only the window and the target of out are reached by pointer,
        // and both belong to the fixture.
        auto run = [](QWidget* context, PaymentDialogOptions o, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, std::move(o), orderUid, storeUid, std::move(d));
            // Suspends until the dialog ends. The two optionals of out tell three cases apart: the
            // outer one empty means the dialog is still open, the inner one empty means it ended
            // without an outcome, and both filled means there is an OrderPaymentModalResult to
            // look at. That is why the tests check has_value() on each level before they read a
            // field.
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        spawn(run(&window, std::move(options), order.orderUid, order.storeUid, std::move(deps), &result));
    }
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // The view can be there before it has a flow, so both are checked; pay() pushes into the flow
    // and needs this to be true.
    bool loaded() const { return view() && view()->flow(); }
    QList<api::ReceiptResponseSchema> receiptsOf(const QString& orderUid)
    {
        // Goes through the whole receipt table and keeps the rows of this order, because the table
        // is not keyed by order. An order without receipts gives an empty list.
        QList<api::ReceiptResponseSchema> out;
        for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrderReceipts).rows()) {
            const auto r = api::ReceiptResponseSchema::fromJson(row);
            if (r.orderUid == orderUid)
                out.append(r);
        }
        return out;
    }

    // Pays with the method of the code, as the input step hands it over, and waits for a step view.
    void pay(PaymentMethodCodeENUM code, std::optional<qint64> amount = std::nullopt,
             QList<QPair<PaymentMethodParameter, QString>> params = {})
    {
        // This waits only until the dialog has its flow; after the push, each test waits itself
        // for the view it expects. A failed assertion here leaves pay() alone, not the test that
        // called it.
        ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 10000));
        const PaymentData& data = view()->session()->paymentData();
        ASSERT_TRUE(data.paymentMethods);
        // The method is taken from those the session loaded, so a payment type that does not offer
        // the code fails here rather than later in the step. If two methods had the same code, the
        // last one would be used.
        std::optional<OrderPaymentMethod> method;
        for (const OrderPaymentMethod& m : data.paymentMethods->items)
            if (m.paymentMethodCode == code)
                method = m;
        ASSERT_TRUE(method);
        // Pushing the processing state skips the typing of an amount. Without an amount the
        // payment takes what is left to pay, as the card tests see when 159800 is booked; an
        // explicit 0 is something else and is sent as a payment of nothing.
        PaymentFlowProcessPaymentState step;
        step.paymentMethod = method;
        step.inputArgs = PaymentInputArgs{std::move(params), amount, std::nullopt};
        view()->flow()->pushState(step);
    }
    // Returns the first child of that name and type that would be visible inside the window, or
    // null. Several widgets can carry one name, for example one row per order line, and a view
    // that has been left may still exist hidden, so a plain findChild could return the wrong one.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    bool shows(const QString& name) const { return find(name) != nullptr; }
    // The order's settlements of the payment code, as the stand-in holds them.
    QList<api::SettlementResponseSchema> settlementsOf(const QString& orderUid, const char* code)
    {
        QList<api::SettlementResponseSchema> out;
        const auto o =
            h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(orderUid);
        for (const auto& s : o->settlements)
            if (s.settlementCode == QLatin1String(code))
                out.append(s);
        return out;
    }
    void script(const char* party, api::Json behaviours) { h.standin().parties().script(party, behaviours); }
    // The two helmets invoiced: an invoice of the whole total, nothing paid in on it yet.
    Order seedInvoicedHelmetOrder()
    {
        Order order = seedTwoHelmetOrder();
        standin::StandinStore& st = h.standin().store();
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
        api::SettlementResponseSchema invoice;
        invoice.settlementUid = QStringLiteral("invoice-e2e");
        invoice.settlementCode = QStringLiteral("INVOICE");
        invoice.settlementName = QStringLiteral("Faktura");
        invoice.state = api::SettlementStateENUM::complete;
        invoice.status = api::SettlementStatusENUM::captured;
        invoice.amount = 159800;
        invoice.storeUid = store;
        invoice.createdAt = *api::DateTime::parse("2026-01-02T09:00:00Z");
        invoice.lastModifiedAt = invoice.createdAt;
        wire.settlements = {invoice};
        wire.settleState = api::OrderSettleStateENUM::complete;
        wire.settlementTotals.remaining = 0;
        wire.settlementTotals.remainingRounded = 0;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        // Read back through the repository, so that the test gets the client's own model of the
        // order with the invoice on it rather than the one from before the change.
        return runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    }
    // Counts the orders of type payment in the whole table, whichever order they pay for. A
    // payment on an invoice is booked as such an order, so this number shows whether a retry made
    // a second one.
    int paymentOrderCount()
    {
        int n = 0;
        for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrders).rows())
            if (api::OrderResponseSchema::fromJson(row).type == api::OrderTypeENUM::payment)
                ++n;
        return n;
    }
    // One layer is the payment dialog alone; two means that a question has opened on top of it,
    // which is how the tests see that a forced cancel is offered.
    int layers() const { return int(DialogHost::of(&window)->layers().size()); }
    // How many requests of the operation reached the stand-in.
    int sent(const char* operationId)
    {
        // Counts from the start of the harness and is not reset between payments, so a test that
        // pays several times has to compare with the count it took before.
        const auto& all = h.standin().received();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const auto& r) { return r.operationId == QLatin1String(operationId); }));
    }
};

// The clients give up on a request after a second.
class PaymentLateAnswerEndToEnd : public PaymentSettlementsEndToEnd {
protected:
    static ClientHarness::Options shortTimeout()
    {
        ClientHarness::Options o;
        o.requestTimeoutMs = 1000;
        return o;
    }
    PaymentLateAnswerEndToEnd() : PaymentSettlementsEndToEnd(shortTimeout()) {}
};

} // namespace

TEST_F(PaymentSettlementsEndToEnd, CashAboveTheTotalGivesChangeAndOneCharge)
{
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    // 1 700,00 is handed over for 1 598,00. The settlement keeps the full amount handed over, and
    // the 102,00 given back is found only in the order's totals.
    pay(PaymentMethodCodeENUM::cash, 170000);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    ASSERT_TRUE(shows(QStringLiteral("settlementChangeTile")));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("settlementChangeTile"))
                    ? true
                    : window.findChild<QWidget*>(QStringLiteral("settlementChangeTile")) != nullptr);
    // The dialog is ended by a key press here, so the completed view must hold the keys before
    // Ctrl+Enter is sent; otherwise the press would go elsewhere and the wait for result would run
    // out.
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
    const auto cash = settlementsOf(order.orderUid, "CASH");
    ASSERT_EQ(cash.size(), 1);
    EXPECT_EQ(cash.first().amount, 170000);
    const auto wire =
        *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    EXPECT_EQ(wire.settlementTotals.change, 170000 - 159800);
}

// On a touch PC the cash tile pays its typed amount with the button beside its field: the
// stand-in books that part in cash and the order has the rest left to pay.
TEST_F(PaymentSettlementsEndToEnd, OnATouchPcTheCashTilesButtonPaysATypedPart)
{
    // Touch mode makes the app's sizes larger; they are put back whatever happens.
    struct NormalSizesAfter {
        // The scaler is one instance for the whole process, so a size left on would reach the
        // tests that run afterwards. A destructor also runs when an ASSERT returns from the middle
        // of the test.
        ~NormalSizesAfter() { AppSizesScaler::instance().setTouchMode(false); }
    } normalSizesAfter;
    runTask(h.device().toggleTouchMode());
    ASSERT_TRUE(h.device().isTouchMode());
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }, 10000));
    // The tile is recognised by holding the focus, not by name: the digits typed below go to the
    // focused field, so this proves that the dialog opened ready for typing in the same tile whose
    // button is then clicked.
    PaymentMethodAmountListTileWidget* cash = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (auto* t : window.findChildren<PaymentMethodAmountListTileWidget*>())
                if (t->isVisibleTo(&window) && t->isAncestorOf(QApplication::focusWidget()))
                    cash = t;
            return cash != nullptr;
        },
        10000));
    ASSERT_TRUE(cash->submitButton());
    EXPECT_EQ(cash->submitButton()->text(), AppLocalizations::current().pay());
    // Typed in kroner and booked in hundredths: 500 becomes 50000, which leaves 109800 of the
    // 159800 to pay.
    test::typeText(QStringLiteral("500"));
    ASSERT_EQ(cash->amountField()->text(), QStringLiteral("500"));
    test::pumpEvents(600);
    test::screenshot(&window, QStringLiteral("e2e_touch_cash_tile_part"));
    QTest::mouseClick(cash->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    const auto paid = settlementsOf(order.orderUid, "CASH");
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid.first().amount, 50000);
    const auto wire =
        *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    EXPECT_EQ(wire.settlementTotals.remaining, 159800 - 50000);
    EXPECT_NE(wire.settleState, api::OrderSettleStateENUM::complete);
}

// 0,30 left after a card payment rounds to nothing in cash: paying 0 settles the order, and the
// stand-in books the 0,30 as rounding.
TEST_F(PaymentSettlementsEndToEnd, ACashRestThatRoundsToNothingIsPaidWithZero)
{
    Order order = seedTwoHelmetOrder();
    standin::StandinStore& st = h.standin().store();
    auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    api::SettlementResponseSchema card;
    card.settlementUid = QStringLiteral("card-e2e");
    card.settlementCode = QStringLiteral("NETS_CARD");
    card.settlementName = QStringLiteral("Kort");
    card.state = api::SettlementStateENUM::complete;
    card.status = api::SettlementStatusENUM::captured;
    card.amount = 159770;
    card.storeUid = store;
    card.createdAt = *api::DateTime::parse("2026-01-02T09:00:00Z");
    card.lastModifiedAt = card.createdAt;
    // The table stores what it is given, so the totals have to be set to match the card by hand:
    // 159770 paid and 30 remaining make up 159800. remainingRounded is what cash would have to
    // cover, and 30 øre rounds to 0 there.
    wire.settlements = {card};
    wire.settlementTotals.totals = 159770;
    wire.settlementTotals.remaining = 30;
    wire.settlementTotals.remainingRounded = 0;
    st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
    // The dialog is opened with an order, so the changed one is fetched first; the one seeded
    // above knows nothing of the card.
    order = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    openPayment(order);
    // The 0 is given explicitly. Leaving the amount out would let the payment choose it, and the
    // point here is that a cash payment of nothing is accepted and still settles the order.
    pay(PaymentMethodCodeENUM::cash, 0);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    const auto cash = settlementsOf(order.orderUid, "CASH");
    ASSERT_EQ(cash.size(), 1);
    EXPECT_EQ(cash.first().amount, 0);
    // The rounding is a settlement of its own beside the cash: 159770 by card, 0 in cash and 30 in
    // rounding add up to the total, so remaining ends at 0 and the order is complete.
    const auto rounding = settlementsOf(order.orderUid, "ROUNDING");
    ASSERT_EQ(rounding.size(), 1);
    EXPECT_EQ(rounding.first().amount, 30);
    const auto after = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    EXPECT_EQ(after.settlementTotals.remaining, 0);
    EXPECT_EQ(after.settleState, api::OrderSettleStateENUM::complete);
}

TEST_F(PaymentSettlementsEndToEnd, CtrlBPrintsOneExchangeNoteOfTheNewReceiptOnTheTillsNotePrinter)
{
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    ASSERT_TRUE(shows(QStringLiteral("settlementPrintExchangeNote")));
    // Kasse 1's receipt printer is its only one for exchange notes: nobody is asked.
    test::tap(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("exchangeNotePrint")); }, 10000));
    int rows = 0;
    // Each line of the receipt has a widget of the same name, so they are counted by hand; find()
    // would stop at the first one. Hidden ones are left out.
    for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("exchangeNotePrint")))
        rows += w->isVisibleTo(&window) ? 1 : 0;
    EXPECT_EQ(rows, 2) << "both helmets are on the new receipt";
    // Enter acts on the row that has the focus, and the focus may come a moment after the rows
    // show, so the key is held back until one of them has it.
    ASSERT_TRUE(test::pumpUntil([&] {
        return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "exchangeNotePrint";
    }));
    test::tap(Qt::Key_Return);
    const auto prints = [&] { return h.standin().store().table(QStringLiteral("orderPrints")).rows(); };
    ASSERT_TRUE(test::pumpUntil([&] { return prints().size() == 1; }, 10000));
    const auto receipts = receiptsOf(order.orderUid);
    ASSERT_EQ(receipts.size(), 1);
    // Kept in a local because the key and row bound on the next line refer into it.
    const auto all = prints();
    const auto& [key, row] = all.front();
    EXPECT_EQ(row.at("receiptUid").get<std::string>(), receipts.first().orderReceiptUid.toStdString());
    const auto& request = row.at("request");
    EXPECT_EQ(request.at("type").get<std::string>(), "EXCHANGENOTE");
    EXPECT_EQ(request.at("printerUid").get<std::string>(), "printer-demo-receipt-1");
    // Two rows were on offer, but Enter printed only the focused one, so the request names a
    // single line. One note for each helmet would take a second print.
    EXPECT_EQ(request.at("orderItemUids"), nlohmann::json::array({"pay-line-1"}));
    // Worked out from the app's clock, not the system's, so that it agrees with the date the app
    // puts in the request.
    EXPECT_EQ(request.at("exchangenoteValidUntil").get<std::string>(),
              appClock().now().date().addDays(30).toString(Qt::ISODate).toStdString())
        << "Storgata's 30 valid days";
}

TEST_F(PaymentSettlementsEndToEnd, ACardApprovedOnTheTerminalCompletesTheOrder)
{
    // With one read, the terminal answers with its outcome the first time the payment is looked
    // up. The payment still passes through the running state, which is why the cancel button is
    // waited for before the completed view.
    script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingCancel")); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000));
    const auto card = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card.first().state, api::SettlementStateENUM::complete);
    EXPECT_EQ(card.first().amount, 159800);
}

TEST_F(PaymentSettlementsEndToEnd, ADeclinedCardShowsWhyAndReturnsToTheMethods)
{
    script("paymentTerminal", {{"outcome", "decline"}, {"reads", "1"}});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingCancelledView")); }, 15000));
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    // The reason has no object name to search for, so the visible labels are compared by text; a
    // hidden label with the same words does not count.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->isVisible() && l->text() == QStringLiteral("Payment was denied");
    }));
    // A refused card is not removed: its settlement stays on the order with the status denied. A
    // test or view that counts settlements must therefore look at status or state and not only at
    // their number.
    const auto card = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card.first().status, api::SettlementStatusENUM::denied);
    auto* cancelled = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingCancelledView"));
    ASSERT_TRUE(cancelled && !cancelled->buttons().isEmpty());
    // The first button of this view leads back to the methods. The title is what shows the return,
    // since the dialog itself stays open throughout.
    QTest::mouseClick(cancelled->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->titleText() == QStringLiteral("Choose payment method"); }));
}

TEST_F(PaymentSettlementsEndToEnd, BackFromACancelledPaymentKeepsTheFocusInThePaymentDialog)
{
    // A control of the page behind the dialog, where a lost focus would land.
    auto* behind = new QPushButton(QStringLiteral("Sale"), &window);
    // A child added to a window that is already showing stays hidden until it is shown, and a
    // hidden button cannot take the focus, so without this the test could not notice a focus that
    // leaves the dialog. The window owns the button and deletes it.
    behind->show();
    script("paymentTerminal", {{"outcome", "decline"}, {"reads", "1"}});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingCancelledView")); }, 15000));
    auto* cancelled = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingCancelledView"));
    ASSERT_TRUE(cancelled && !cancelled->buttons().isEmpty());
    // Enter on "Back", as a keyboard seller goes: it has the keys as the view shows.
    ASSERT_TRUE(test::holdsTheKeys(cancelled->buttons().first()));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->titleText() == QStringLiteral("Choose payment method"); }));
    // The title changes before the focus has necessarily settled. This lets late focus changes
    // happen, so the check looks at where the focus ends up and not at a state in passing.
    test::pumpEvents(30);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, behind);
    ASSERT_TRUE(focus);
    EXPECT_TRUE(view()->isAncestorOf(focus))
        << focus->metaObject()->className() << " " << focus->objectName().toStdString();
    EXPECT_TRUE(focus->isVisible());
}

TEST_F(PaymentSettlementsEndToEnd, APendingCardThatIgnoresTheCancelIsForced)
{
    // A pending payment never ends by itself, and keepRunning makes the terminal ignore an
    // ordinary cancel. Only the two together lead to the question whether the payment should be
    // forced away.
    script("paymentTerminal", {{"outcome", "pending"}, {"onDelete", "keepRunning"}});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard);
    // Cancelled once the terminal shows the payment (a cancel before that never sends it).
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingDetails")); }, 10000));
    QTest::mouseClick(find<GlobalButton>(QStringLiteral("paymentProcessingCancel")), Qt::LeftButton);
    // The first cancel did not stop the payment, so the dialog asks on a second layer. Ctrl+Enter
    // then goes to that question and confirms it; sent while only one layer is up, it would go to
    // the payment dialog instead.
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingCancelledView")); }, 10000));
    const auto card = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    // Forced and ordinary cancels end with different statuses, so this also proves that the second
    // way was taken.
    EXPECT_EQ(card.first().status, api::SettlementStatusENUM::cancelledForce);
}

// The create's answer is lost after the backend stored it: the order read back holds it, and it
// is followed at once, with nothing to retry and nothing sent twice.
TEST_F(PaymentSettlementsEndToEnd, ALostCreateIsReadBackFromTheOrderAndFollowedAndChargesOnce)
{
    script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}, {"answer", "lost"}});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000));
    EXPECT_EQ(sent("createOrderSettlement"), 1);
    const auto card = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card.first().state, api::SettlementStateENUM::complete);
}

TEST_F(PaymentSettlementsEndToEnd, AGiftCardPaysPartOfTheOrderAndNoLogCarriesItsNumber)
{
    QStringList lines;
    // Collects each named log entry as name and message for the whole of both payments, the
    // refused one included, because a refusal is logged by other code than a success. The sink
    // writes into the local list, so it is taken off again further down while the list still
    // exists.
    setNamedLogSink([&](const QString& name, const QString& message) { lines << name + QLatin1Char('|') + message; });
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    PaymentMethodParameter reference;
    reference.key = QStringLiteral("REFERENCE");
    // More than the card holds: refused.
    pay(PaymentMethodCodeENUM::tallyragiftcard, 60000, {{reference, QStringLiteral("70001234")}});
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingStartError")); }, 10000));
    // The card holds 50000, so 60000 is refused as a whole. It is not cut down to what the card
    // has, and no settlement is left on the order.
    EXPECT_TRUE(settlementsOf(order.orderUid, "TALLYRAGIFTCARD").isEmpty());
    // The failed step is still on top of the flow; it is popped so that the next payment starts
    // from the methods, as it would for a seller who went back.
    view()->flow()->popState();
    test::pumpEvents(50);
    pay(PaymentMethodCodeENUM::tallyragiftcard, 30000, {{reference, QStringLiteral("70001234")}});
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    const QList<QLabel*> labels = window.findChildren<QLabel*>(QStringLiteral("settlementCompletionText"));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.last()->text(), QStringLiteral("The payment was partially settled"));
    setNamedLogSink({});
    EXPECT_EQ(settlementsOf(order.orderUid, "TALLYRAGIFTCARD").size(), 1);
    const QString all = lines.join(QLatin1Char('\n'));
    // The key must be in the log although the number must not. Without this check the next one
    // would also pass if the sink had caught nothing at all.
    EXPECT_TRUE(all.contains(QStringLiteral("REFERENCE"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("70001234"))) << all.toStdString();
    const auto balance = h.standin().store().table(QStringLiteral("giftcards")).find(QStringLiteral("70001234"));
    ASSERT_TRUE(balance);
    // 500,00 less the 300,00 that went through leaves 200,00; the refused attempt has drawn
    // nothing from the card.
    EXPECT_EQ((*balance)["card"].value("balance", qint64(0)), 50000 - 30000);
}

TEST_F(PaymentSettlementsEndToEnd, AFailedPrintTaskRetriedGoesOnToTheCompletedView)
{
    // The failure concerns the receipt alone. The cash is already booked when the print is tried,
    // so the dialog stops at its list of unfinished tasks instead of at a payment error.
    script("receiptPrinter", {{"outcome", "fail"}});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("orderReceiptTasksView")); }, 10000));
    EXPECT_EQ(view()->titleText(), QStringLiteral("Payment has unfinished tasks"));
    auto* tasks = find<PaymentOrderReceiptTasksView>(QStringLiteral("orderReceiptTasksView"));
    QTest::mouseClick(tasks->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    // Retry repeats the print and not the payment, so there is still just one cash settlement.
    EXPECT_EQ(settlementsOf(order.orderUid, "CASH").size(), 1);
}

TEST_F(PaymentSettlementsEndToEnd, ForeignCashIsSettledAtTheRateAndGivesChangeInKroner)
{
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    PaymentMethodParameter currency;
    currency.key = QStringLiteral("CURRENCY");
    // 200,00 USD at 10,50 is 2 100,00 against 1 598,00.
    pay(PaymentMethodCodeENUM::foreignCash, 20000, {{currency, QStringLiteral("USD")}});
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    const auto foreign = settlementsOf(order.orderUid, "FOREIGN_CASH");
    ASSERT_EQ(foreign.size(), 1);
    // A foreign payment carries two amounts: amount is in kroner and counts towards the order,
    // while currency.amount is what was handed over in the foreign currency. Here 20000 at 10,50
    // gives 210000, and the change of 50200 is worked out in kroner from the first of them.
    EXPECT_EQ(foreign.first().amount, 210000);
    EXPECT_EQ(foreign.first().currency.code, QStringLiteral("USD"));
    EXPECT_EQ(foreign.first().currency.amount, 20000);
    const auto wire =
        *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    EXPECT_EQ(wire.settleState, api::OrderSettleStateENUM::complete);
    EXPECT_EQ(wire.settlementTotals.change, 210000 - 159800);
    // The amount taken in the foreign currency shows beside the kroner.
    const QLabel* taken = find<QLabel>(QStringLiteral("settlementForeignAmountValue"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text(), QStringLiteral("USD 200,00"));
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
}

// 300,00 SEK taken at the till pays 285,00 of the order at 0,95; the till's X report shows the
// kroner and, beside them, the 300,00 SEK the drawer holds.
TEST_F(PaymentSettlementsEndToEnd, ForeignCashShowsInItsOwnCurrencyOnTheTillsReport)
{
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    PaymentMethodParameter currency;
    currency.key = QStringLiteral("CURRENCY");
    pay(PaymentMethodCodeENUM::foreignCash, 30000, {{currency, QStringLiteral("SEK")}});
    ASSERT_TRUE(test::pumpUntil([&] { return settlementsOf(order.orderUid, "FOREIGN_CASH").size() == 1; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentMethodsView")) || loaded(); }, 10000));
    const auto foreign = settlementsOf(order.orderUid, "FOREIGN_CASH").first();
    EXPECT_EQ(foreign.amount, 28500);
    EXPECT_EQ(foreign.currency.code, QStringLiteral("SEK"));
    EXPECT_EQ(foreign.currency.amount, 30000);
    EXPECT_EQ(foreign.state, api::SettlementStateENUM::complete);
    const auto partly =
        *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
    // 30000 at 0,95 is 28500, so 131300 is left and the order stays open. The report has to show
    // the payment even though the sale is not finished.
    EXPECT_EQ(partly.settlementTotals.remaining, 159800 - 28500);

    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    // The shop's day as a wall-clock reading, as the report's dialog asks for it: just after midnight
    // there the UTC date is still the day before.
    const QTimeZone shopZone(h.standin().store().tenant.timezone.toUtf8());
    ASSERT_TRUE(shopZone.isValid());
    // Noon is used because it lies far from both ends of the day. The date is taken in the shop's
    // zone: at 00:30 in a zone one hour ahead of UTC it is still 23:30 of the day before in UTC,
    // and a UTC date would ask for yesterday's report, which lacks this payment.
    const Base64EncodedFile file = runTask(repositories.reportsRepository().getZReport(
        api::DateTime::fromQDateTime(QDateTime(appClock().now().toTimeZone(shopZone).date(), QTime(12, 0))),
        order.storeUid, device.tenantInfo.tenantUid, device.tillInfo.tillUid));
    QByteArray pdf = QByteArray::fromBase64(file.content.toLatin1());
    // The buffer reads straight from pdf, and the document reads from the open buffer, so all
    // three are kept as locals until the text has been taken out.
    QBuffer buffer(&pdf);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_GT(document.pageCount(), 0);
    const QString text = document.getAllText(0).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Utenlandsk valuta: 285,00 (300,00 SEK)"))) << text.toStdString();
}

// A visor of 249,00 paid with the total its currency's row offers, chosen by a click and paid by
// Ctrl+Enter: the stand-in books the foreign amount at the rate, the sale is settled and the few
// øre it gives more come back as change.
TEST_F(PaymentSettlementsEndToEnd, TheForeignTotalOfferedSettlesTheSaleWithTheChangeInKroner)
{
    // One currency to try: the text its amount field should hold, the same amount in hundredths of
    // that currency, and the hundredths of a krone it is booked as.
    struct Case {
        const char* code;
        const char* offered;
        qint64 foreign;
        qint64 booked;
    };
    // 23,71 USD (248,96) and 21,65 EUR (248,98) left a few øre to pay.
    const Case cases[] = {{"USD", "23,72", 2372, 24906}, {"EUR", "21,66", 2166, 24909}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QLatin1String(c.code);
        Order order = seedTwoHelmetOrder();
        {
            standin::StandinStore& st = h.standin().store();
            auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
            wire.items.resize(1);
            wire.items.first().name = QStringLiteral("Visir");
            wire.items.first().itemPrice = 24900;
            wire.items.first().totalPrice = 24900;
            wire.orderTotals.grandTotal = 24900;
            wire.settlementTotals.remaining = 24900;
            wire.settlementTotals.remainingRounded = 24900;
            st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
            order = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
        }
        // The value from the currency before would otherwise end this round's wait for the dialog
        // at once.
        result.reset();
        openPayment(order);
        // This test goes through the real input step instead of pay(), so it needs the list of
        // methods on screen and not just a loaded flow.
        ASSERT_TRUE(test::pumpUntil([&] { return loaded() && window.findChild<PaymentMethodsView*>(); }, 15000));
        const QList<OrderPaymentMethod>& methods = view()->session()->paymentData().paymentMethods->items;
        const auto foreign = std::find_if(methods.begin(), methods.end(), [](const OrderPaymentMethod& m) {
            return m.paymentMethodCode == PaymentMethodCodeENUM::foreignCash;
        });
        ASSERT_NE(foreign, methods.end());
        // Selects the method as the list itself would, with no amount given, so that the input
        // step has to come up with the total it offers.
        window.findChild<PaymentMethodsView*>()->onPaymentMethodSelected(*foreign, std::nullopt);
        ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentForeignCashPick_") + code); }, 15000));
        QTest::mouseClick(find<QAbstractButton>(QStringLiteral("paymentForeignCashPick_") + code), Qt::LeftButton);
        auto* input = window.findChild<PaymentMethodInputView*>();
        ASSERT_TRUE(input);
        // The click reaches the state first and the field after it. Waiting for the currency here,
        // and then for the field named after it, keeps the amount from being read before the row
        // has been rebuilt.
        ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().valueOf("CURRENCY") == code; }));
        const QString amountName = QStringLiteral("paymentForeignCashAmount_") + code;
        ASSERT_TRUE(test::pumpUntil([&] { return shows(amountName); }));
        auto* amount = find<GlobalAmountTextFieldWidget>(amountName);
        EXPECT_EQ(amount->text(), QLatin1String(c.offered));
        // amountToSettle is in the chosen currency, not in kroner: 2372 for the USD case, although
        // 24900 is what the order lacks.
        EXPECT_EQ(input->cubit()->state().amountToSettle, c.foreign);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // The completed view shows for a part payment as well, but this footer does not, so
        // waiting for it proves that the sale is settled.
        ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("settlementCompletedFooter")); }, 15000))
            << "the sale is settled";

        const auto taken = settlementsOf(order.orderUid, "FOREIGN_CASH");
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken.first().currency.code, code);
        EXPECT_EQ(taken.first().currency.amount, c.foreign);
        EXPECT_EQ(taken.first().amount, c.booked);
        const auto wire =
            *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
        EXPECT_EQ(wire.settleState, api::OrderSettleStateENUM::complete);
        EXPECT_EQ(wire.settlementTotals.remaining, 0);
        EXPECT_EQ(wire.settlementTotals.change, c.booked - 24900);
        const QLabel* shown = find<QLabel>(QStringLiteral("settlementForeignAmountValue"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), code + u' ' + QLatin1String(c.offered));
        test::screenshot(&window, QStringLiteral("e2e_foreign_total_settled_") + code);
        ASSERT_TRUE(test::paymentCompletedViewHasFocus());
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
        ASSERT_TRUE(result->has_value());
        EXPECT_TRUE((*result)->isOrderSettleStateComplete);
    }
}

TEST_F(PaymentSettlementsEndToEnd, AnInvoicePaidInPartReturnsToTheMethodsAndTheRestSettlesIt)
{
    const Order order = seedInvoicedHelmetOrder();
    ASSERT_TRUE(order.invoiceSettlement());
    // For an invoice payment the type, the order and its invoice settlement go in together. The
    // order itself has nothing remaining, so the amount still to pay can only come from the
    // invoice.
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::invoicePayment;
    options.order = order;
    options.invoiceSettlement = order.invoiceSettlement();
    openPayment(order, options);
    // Looks the invoice up by its uid at each call, so every check sees the newest amounts. If the
    // invoice were gone it would return an empty settlement, and the comparison of amounts would
    // fail instead of the lookup.
    const auto invoiceOf = [&] {
        const auto o =
            h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
        for (const auto& s : o->settlements)
            if (s.settlementUid == QStringLiteral("invoice-e2e"))
                return s;
        return api::SettlementResponseSchema{};
    };

    // 1 000,00 of 1 598,00: partly paid, back to the methods after a moment.
    pay(PaymentMethodCodeENUM::cash, 100000);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    const QList<QLabel*> texts = window.findChildren<QLabel*>(QStringLiteral("settlementCompletionText"));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last()->text(), QStringLiteral("The payment was partially settled"));
    EXPECT_FALSE(shows(QStringLiteral("settlementCompletedFooter")));
    EXPECT_EQ(invoiceOf().paymentAmount, 100000);
    // After a part payment the completed view leaves without a key press. The next payment has to
    // wait for that, because the same view is used to show the second one and could otherwise be
    // mistaken for it.
    ASSERT_TRUE(test::pumpUntil([&] { return !shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    EXPECT_FALSE(result.has_value()) << "the dialog stays for the rest";

    // The rest settles the invoice; the dialog ends with the invoice paid.
    pay(PaymentMethodCodeENUM::cash, 59800);
    // The session reads the invoice again, so the rest counts as settling it.
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("settlementCompletedFooter")); }, 10000));
    // The question differs from that of a sale: it asks about a receipt for the payment, as the
    // goods were already invoiced.
    EXPECT_EQ(find<QLabel>(QStringLiteral("settlementReceiptQuestion"))->text(),
              QStringLiteral("Does the customer want a receipt for the payment?"));
    // The invoice adds up what is paid in: 100000 and 59800 make 159800, which equals its amount
    // and ends the dialog with the order marked as settled.
    EXPECT_EQ(invoiceOf().paymentAmount, 159800);
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
    int paymentOrders = 0;
    for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrders).rows())
        if (api::OrderResponseSchema::fromJson(row).type == api::OrderTypeENUM::payment)
            ++paymentOrders;
    EXPECT_EQ(paymentOrders, 2) << "one payment order per payment, no charge twice";
}

// Paid in part on the terminal: the invoice is paid in once the terminal approves, and the
// methods then offer what is left of it.
TEST_F(PaymentSettlementsEndToEnd, AnInvoicePartPaidOnTheTerminalIsPaidInAndTheMethodsOfferTheRest)
{
    script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
    const Order order = seedInvoicedHelmetOrder();
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::invoicePayment;
    options.order = order;
    options.invoiceSettlement = order.invoiceSettlement();
    openPayment(order, options);
    const auto invoiceOf = [&] {
        const auto o =
            h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
        for (const auto& s : o->settlements)
            if (s.settlementUid == QStringLiteral("invoice-e2e"))
                return s;
        return api::SettlementResponseSchema{};
    };
    pay(PaymentMethodCodeENUM::netsCard, 60000);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000));
    EXPECT_EQ(invoiceOf().paymentAmount, 60000) << "the approved card pays the invoice in";
    EXPECT_EQ(invoiceOf().paymentCount, 1);
    ASSERT_TRUE(test::pumpUntil([&] { return !shows(QStringLiteral("paymentSettlementCompletedView")); }, 10000));
    EXPECT_FALSE(result.has_value()) << "the dialog stays for the rest";
    // 1 598,00 less 600,00.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The tile is looked up again on each try because the list may be rebuilt after the
            // payment. Its field is filled from what is left: 159800 less 60000 is 99800, which
            // shows as 998 without decimals.
            auto* tile = find<PaymentMethodAmountListTileWidget>(
                QStringLiteral("paymentMethodAmountTile_payment-method-demo-cash"));
            return tile && tile->amountField()->text() == QStringLiteral("998");
        },
        10000));
    // After the list's fade-in.
    test::pumpEvents(500);
    test::screenshot(&window, QStringLiteral("e2e_invoice_rest_after_card"));
}

TEST_F(PaymentSettlementsEndToEnd, AnInvoicePaymentWhoseAnswerWasLostIsFollowedInItsPaymentOrderOnRetry)
{
    // The create is carried out but its answer is dropped. In a sale the payment is then found on
    // the order and followed at once; here the payment sits in a payment order of its own, so the
    // dialog first stops at the start error.
    script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}, {"answer", "lost"}});
    const Order order = seedInvoicedHelmetOrder();
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::invoicePayment;
    options.order = order;
    options.invoiceSettlement = order.invoiceSettlement();
    openPayment(order, options);
    pay(PaymentMethodCodeENUM::netsCard, 60000);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingStartError")); }, 10000));
    EXPECT_EQ(paymentOrderCount(), 1) << "the create landed";
    auto* failed = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingStartError"));
    ASSERT_TRUE(failed && !failed->buttons().isEmpty());
    // Try again: the same uid is refused as a duplicate, and the payment order holding it is followed.
    QTest::mouseClick(failed->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000));
    EXPECT_EQ(paymentOrderCount(), 1) << "no second payment order";
    // The cards are gathered from all orders, as the charge is on the payment order and not on the
    // invoiced one. Looking only at the invoiced order would find none and miss a double charge.
    QList<api::SettlementResponseSchema> cards;
    for (const auto& [uid, row] : h.standin().store().table(standin::order_figures::kOrders).rows()) {
        const auto o = api::OrderResponseSchema::fromJson(row);
        for (const auto& s : o.settlements)
            if (s.settlementCode == QStringLiteral("NETS_CARD"))
                cards.append(s);
    }
    ASSERT_EQ(cards.size(), 1) << "one charge";
    EXPECT_EQ(cards.first().state, api::SettlementStateENUM::complete);
    EXPECT_EQ(cards.first().amount, 60000);
}

TEST_F(PaymentSettlementsEndToEnd, APrePaymentIsBookedIntoTheOrderAndItsRefundPaysItBack)
{
    Order order = seedTwoHelmetOrder();
    PaymentDialogOptions pre;
    pre.type = PaymentTypeENUM::prePayment;
    openPayment(order, pre);
    // The store's own cash takes no pre-payments; the foreign cash does: 50,00 EUR at 11,50.
    PaymentMethodParameter currency;
    currency.key = QStringLiteral("CURRENCY");
    // 5000 at 11,50 is 57500. The money is booked on the order twice with opposite signs, as
    // FOREIGN_CASH of 57500 and PREPAYMENT of -57500, so the two add up to 0 and the pre-payment
    // is kept as a balance to be used later.
    pay(PaymentMethodCodeENUM::foreignCash, 5000, {{currency, QStringLiteral("EUR")}});
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentPrePaymentCompletedView")); }, 10000));
    EXPECT_EQ(find<QLabel>(QStringLiteral("settlementCompletionText"))->text(),
              QStringLiteral("Pre-payment was completed"));
    ASSERT_EQ(settlementsOf(order.orderUid, "FOREIGN_CASH").size(), 1);
    EXPECT_EQ(settlementsOf(order.orderUid, "FOREIGN_CASH").first().amount, 57500);
    ASSERT_EQ(settlementsOf(order.orderUid, "PREPAYMENT").size(), 1);
    EXPECT_EQ(settlementsOf(order.orderUid, "PREPAYMENT").first().amount, -57500);
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    // Gives the closed dialog time to go before another one is opened, as view() returns the first
    // payment dialog it finds.
    test::pumpEvents(50);

    // The pre-payment paid back in the same currency: once, and the order's pre-payment is used up.
    result.reset();
    // The order from before the pre-payment has no such settlement; the refund needs the booked
    // one, so the order is fetched again.
    order = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    ASSERT_TRUE(order.prePaymentSettlement());
    PaymentDialogOptions refund;
    refund.type = PaymentTypeENUM::prePaymentRefund;
    refund.order = order;
    refund.prePaymentSettlement = order.prePaymentSettlement();
    openPayment(order, refund);
    // A negative amount pays money out. It is given in the foreign currency, like the payment, so
    // -5000 is booked as -57500 and takes back exactly what came in.
    pay(PaymentMethodCodeENUM::foreignCash, -5000, {{currency, QStringLiteral("EUR")}});
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentPrePaymentCompletedView")); }, 10000));
    const auto cash = settlementsOf(order.orderUid, "FOREIGN_CASH");
    ASSERT_EQ(cash.size(), 2);
    EXPECT_EQ(cash.last().amount, -57500);
    // The refund adds PREPAYMENT rows rather than changing the first, so the sum shows what is
    // left of the balance: -57500 and 57500 make 0.
    qint64 prePaid = 0;
    for (const auto& s : settlementsOf(order.orderUid, "PREPAYMENT"))
        prePaid += s.amount;
    EXPECT_EQ(prePaid, 0) << "booked in and paid back";
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
}

TEST_F(PaymentLateAnswerEndToEnd, ACreateAnsweredAfterTheTimeOutIsReadBackAndFollowedAndChargesOnce)
{
    // The terminal's create is booked at once, its answer comes three seconds later.
    script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}, {"answer", "late"}, {"lateMs", "3000"}});
    // The time-out of one second passes while the payment is already booked, so the first look at
    // the order finds it. This differs from a create that is itself held back, where the order has
    // nothing to show yet.
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard);
    // The order read back after the time-out holds the payment: it is followed to its end.
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000));
    // No error may be left on screen: the lost answer is sorted out by reading the order, without
    // the seller having to do anything.
    EXPECT_FALSE(shows(QStringLiteral("paymentProcessingStartError")));
    EXPECT_EQ(sent("createOrderSettlement"), 1);
    const auto card = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card.first().state, api::SettlementStateENUM::complete);
    EXPECT_EQ(card.first().amount, 159800);
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
}

namespace {

// The buttons of the start error as they show.
QStringList startErrorActions(GlobalErrorWidget* failed)
{
    QStringList out;
    // Only the buttons on show are listed, because one that is hidden is not a choice for the
    // seller. The order is kept, so a test can compare both the choices and their places.
    for (GlobalButton* b : failed->buttons())
        if (b->isVisible())
            out << b->text();
    return out;
}

PaymentMethodParameter mobileNumber()
{
    // Only the key is set; the number itself is the second half of the pair handed to pay().
    PaymentMethodParameter p;
    p.key = QStringLiteral("MOBILE_NUMBER");
    return p;
}

} // namespace

// A Vipps payment whose create answer never comes, while the backend holds it running on the
// customer's phone: it shows as running, no way back or new payment is offered, the mark stays up,
// and it can be cancelled, ordinarily and then by force.
TEST_F(PaymentLateAnswerEndToEnd, AGatewayPaymentWhoseAnswerNeverCameShowsAsRunningAndIsCancelled)
{
    script("paymentGateway", {{"outcome", "pending"}, {"onDelete", "keepRunning"}});
    h.standin().faultRoute(QStringLiteral("createOrderSettlement"), {standin::RouteFault::Kind::Silent});
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::vipps, std::nullopt, {{mobileNumber(), QStringLiteral("41234567")}});
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingDetails")); }, 10000));
    EXPECT_FALSE(shows(QStringLiteral("paymentProcessingStartError")));
    // The mark for a payment in progress has to stay while the backend may still collect the
    // money, even though the client never got an answer.
    EXPECT_TRUE(view()->session()->paymentData().isSettlementInProgress);
    ASSERT_EQ(settlementsOf(order.orderUid, "VIPPS").size(), 1);
    test::screenshot(&window, QStringLiteral("e2e_payment_lost_answer_running"));
    QTest::mouseClick(find<GlobalButton>(QStringLiteral("paymentProcessingCancel")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }, 10000)) << "the forced deletion is offered";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingCancelledView")); }, 10000));
    const auto vipps = settlementsOf(order.orderUid, "VIPPS");
    ASSERT_EQ(vipps.size(), 1);
    EXPECT_EQ(vipps.first().status, api::SettlementStatusENUM::cancelledForce);
    EXPECT_EQ(sent("createOrderSettlement"), 1);
}

// The create is held on the way past the client's time-out: the order read back does not hold it
// yet, so the answer is said to be lost, only the same payment may be tried again, and the order
// is read again until the payment lands; then it is followed, and charged once.
TEST_F(PaymentLateAnswerEndToEnd, ACardCreateThatLandsAfterTheTimeOutIsFoundByReadingAgainAndNoWayBackMeanwhile)
{
    script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
    // Unlike a late answer, this holds the request itself back for 2500 ms. Between the time-out
    // at 1000 ms and that moment the order has no payment on it, which is the stretch this test
    // looks at.
    standin::RouteFault late{standin::RouteFault::Kind::Late};
    late.delayMs = 2500;
    h.standin().faultRoute(QStringLiteral("createOrderSettlement"), late);
    const Order order = seedTwoHelmetOrder();
    openPayment(order);
    pay(PaymentMethodCodeENUM::netsCard, 30000);
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingStartError")); }, 10000));
    auto* failed = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingStartError"));
    ASSERT_TRUE(failed);
    const AppLocalizations& l = AppLocalizations::current();
    // The list is compared as a whole, so an extra button such as one leading back to the methods
    // would fail the test. Going back could let the seller start a second payment while the first
    // is still on its way.
    EXPECT_EQ(startErrorActions(failed), (QStringList{l.retry(), l.cancel()})) << "no way back while it may land";
    const QList<QLabel*> labels = failed->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](const QLabel* x) { return x->text() == l.settlementAnswerLost(); }));
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](const QLabel* x) { return x->text() == l.settlementAnswerLostMayStillRun(); }));
    EXPECT_TRUE(view()->session()->paymentData().isSettlementInProgress);
    // The other half of the uncertainty: the payment is marked as in progress although the backend
    // has no trace of it yet. This is true only until the held create lands.
    EXPECT_TRUE(settlementsOf(order.orderUid, "NETS_CARD").isEmpty());
    test::screenshot(&window, QStringLiteral("e2e_payment_lost_answer_may_still_run"));
    // Esc does not leave it either.
    test::tap(Qt::Key_Escape);
    test::pumpEvents(100);
    EXPECT_TRUE(shows(QStringLiteral("paymentProcessingStartError")));
    // Nothing is pressed here. The client keeps reading the order by itself, finds the payment
    // once it has landed and follows it to the end, so the single request stays the only one.
    ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentSettlementCompletedView")); }, 15000));
    const auto card = settlementsOf(order.orderUid, "NETS_CARD");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card.first().amount, 30000);
    EXPECT_EQ(card.first().state, api::SettlementStateENUM::complete);
    EXPECT_EQ(sent("createOrderSettlement"), 1);
}

// "Avbryt" on a card payment whose create has no answer: pressed while the create is held on the
// way, after its answer was said to be lost, while it is silently applied, or after a lost answer
// that landed. Whatever the backend holds of it is stopped: no card payment is captured, and the
// create went out once.
TEST_F(PaymentLateAnswerEndToEnd, ACancelBeforeTheCreatesAnswerLeavesNothingCaptured)
{
    const struct {
        const char* name;
        standin::RouteFault::Kind fault;
        // Pressed on the answer-lost view rather than while the create is on its way.
        bool afterLostView;
    } cases[] = {
        {"held create, cancelled on its way", standin::RouteFault::Kind::Late, false},
        {"held create, cancelled after its answer was lost", standin::RouteFault::Kind::Late, true},
        {"silent create, cancelled on its way", standin::RouteFault::Kind::Silent, false},
        {"lost answer, cancelled once it is read back", standin::RouteFault::Kind::Lost, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Approved on its third read unless it is stopped first.
        script("paymentTerminal", {{"outcome", "approve"}, {"reads", "3"}});
        // The kind decides where the create gets stuck: held on its way, carried out without an
        // answer, or carried out with its answer lost. The delay of 2500 ms is longer than the
        // client's time-out, so a held create lands after the client has given up.
        standin::RouteFault fault{c.fault};
        fault.delayMs = 2500;
        h.standin().faultRoute(QStringLiteral("createOrderSettlement"), fault);
        const int before = sent("createOrderSettlement");
        const Order order = seedTwoHelmetOrder();
        result.reset();
        openPayment(order);
        pay(PaymentMethodCodeENUM::netsCard);
        // The cancel must come after the create has gone out; pressed earlier, nothing would be
        // sent and the case would test nothing.
        ASSERT_TRUE(test::pumpUntil([&] { return sent("createOrderSettlement") == before + 1; }, 10000));
        if (c.afterLostView) {
            ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingStartError")); }, 10000));
            auto* lost = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingStartError"));
            // The view offers retry first and cancel second, so exactly two buttons are required
            // before the second one is clicked.
            ASSERT_TRUE(lost && lost->buttons().size() == 2);
            QTest::mouseClick(lost->buttons().at(1), Qt::LeftButton);
        } else {
            ASSERT_TRUE(test::pumpUntil([&] { return shows(QStringLiteral("paymentProcessingCancel")); }, 10000));
            QTest::mouseClick(find<GlobalButton>(QStringLiteral("paymentProcessingCancel")), Qt::LeftButton);
        }
        // Either view is a good end. Which one comes depends on whether the backend held a payment
        // when the cancel reached it, and the longer wait leaves room for the held create to land
        // and be stopped.
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                return shows(QStringLiteral("paymentProcessingCancelledView"))
                    || shows(QStringLiteral("paymentProcessingCancelledBeforeLanding"));
            },
            20000));
        // The place of the case in the array numbers the picture, 0 to 3, so that one does not
        // overwrite another. This needs c to be a reference into the array and not a copy.
        test::screenshot(&window, QStringLiteral("e2e_payment_cancel_unanswered_%1").arg(int(&c - cases)));
        // A stopped payment may leave one cancelled settlement or none at all, so the number is
        // only limited upwards, and the checks are on what each one ended as.
        const auto cards = settlementsOf(order.orderUid, "NETS_CARD");
        for (const auto& card : cards) {
            EXPECT_NE(card.state, api::SettlementStateENUM::complete);
            EXPECT_NE(card.status, api::SettlementStatusENUM::captured);
        }
        EXPECT_LE(cards.size(), 1);
        // The order stays open with nothing paid, to be paid again in another way.
        const auto wire =
            *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(order.orderUid);
        EXPECT_EQ(wire.orderState, api::OrderOrderStateENUM::open);
        EXPECT_EQ(wire.settleState, api::OrderSettleStateENUM::notStarted);
        EXPECT_EQ(wire.settlementTotals.remaining, wire.orderTotals.grandTotal);
        EXPECT_EQ(wire.orderTotals.grandTotal, 159800);
        EXPECT_EQ(sent("createOrderSettlement"), before + 1) << "sent once";
        EXPECT_FALSE(view()->session()->paymentData().isSettlementInProgress);
        // Cancelling the payment leaves the dialog open for another method, so it is closed here
        // to let the next case begin with a new one.
        DialogHost::of(&window)->closeAll();
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // A closed dialog is deleted by a deferred event, which is sent here by hand so
                // that the wait can see it go. Both conditions are needed: result shows that the
                // coroutine has finished writing, and a null view() that the next case cannot pick
                // up the old dialog.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return result.has_value() && !view();
            },
            10000));
    }
}
