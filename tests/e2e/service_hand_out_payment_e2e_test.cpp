#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "core/state/spawn.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/orders/order_deliver/order_deliver_dialog.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "given_workshop.h"
#include "l10n/localization_scope.h"
#include "payment_completed_focus.h"
#include "payment_e2e_fixture.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "standin/areas/orders.h"
#include "standin/store.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/buttons.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace service_hand_out_payment_e2e {

// The uid is also part of object names: the button is "handOut" followed by it, and what replaces
// the offer afterwards is "handedOut" followed by it.
const QString kToBill = QStringLiteral("service-case-bill-1");

// A ready case of Storgata billed on a new sales order, paid in cash at Kasse 1.
class ServiceHandOutPaymentEndToEnd : public test::PaymentEndToEndFixture {
protected:
    // The base fixture is set up first because its users and repositories are used here. The user
    // is copied, given the tenant and the store, and set back.
    void SetUp() override
    {
        PaymentEndToEndFixture::SetUp();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        TallyraUser kari = users.user();
        kari.tenantUid = tenant;
        kari.storeUid = store;
        users.setUser(kari);
        workshop.emplace(repositories);
    }
    // Runs in the reverse order of SetUp: the workshop works over the repositories, so it goes
    // before the base fixture is torn down.
    void TearDown() override
    {
        workshop.reset();
        PaymentEndToEndFixture::TearDown();
    }
    void openPayment(const Order& order)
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
        // The lambda captures nothing because it is gone when openPayment returns, while the
        // dialog stays open for much longer. All that the task needs is passed as parameters,
        // which live in the coroutine's frame. The outer optional in out stays empty until the
        // dialog closes; the inner one is what the dialog returned, which may itself be empty.
        auto run = [](QWidget* context, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, PaymentDialogOptions{}, orderUid, storeUid, std::move(d));
            *out = co_await std::move(dialog);
        };
        spawn(run(&window, order.orderUid, order.storeUid, std::move(deps), &result));
    }
    // Looked up on each call, and null as long as no payment dialog stands in the window.
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    void payCash(qint64 amount)
    {
        // The view appears before its flow does, so both are waited for before the session is
        // read.
        ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->flow(); }, 10000));
        const PaymentData& data = view()->session()->paymentData();
        ASSERT_TRUE(data.paymentMethods);
        std::optional<OrderPaymentMethod> method;
        // The method is taken from those the session offers and not made up here; a store without
        // cash fails at the next assertion.
        for (const OrderPaymentMethod& m : data.paymentMethods->items)
            if (m.paymentMethodCode == PaymentMethodCodeENUM::cash)
                method = m;
        ASSERT_TRUE(method);
        // The step is pushed with its method and amount already filled in, so no keys or clicks
        // are needed to choose them. Both tests pass the grand total as the amount, which is why
        // the sale ends fully settled.
        PaymentFlowProcessPaymentState step;
        step.paymentMethod = method;
        step.inputArgs = PaymentInputArgs{{}, amount, std::nullopt};
        view()->flow()->pushState(step);
    }
    // Returns a copy, so a row that was read earlier does not follow later writes. The uid must be
    // in the table.
    api::Json caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    int statusEventsOf(const QString& uid)
    {
        int n = 0;
        // The comparison gives true or false, which is added as 1 or 0. An event that lacks either
        // field counts as 0.
        for (const auto& [eventUid, row] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
            n +=
                row.value("serviceOrderUid", "") == uid.toStdString() && row.value("eventType", "") == "STATUS_CHANGED";
        return n;
    }

    // The workshop's screens over the test's repositories, from SetUp to TearDown.
    std::optional<test::GivenWorkshop> workshop;
};

TEST_F(ServiceHandOutPaymentEndToEnd, ASaleBillingAReadyCaseOffersItsHandOutAndCtrlUWritesIt)
{
    const Order sale =
        runTask(repositories.serviceRepository().createSalesOrderForServiceOrder(kToBill, store, tenant));
    // Billing writes the new order's uid on the case's item, which links the case to the sale
    // being paid.
    ASSERT_FALSE(caseRow(kToBill)["items"][0].value("salesOrderUid", "").empty());
    openPayment(sale);
    payCash(sale.orderTotals.grandTotal);
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<PaymentFlowSettlementCompletedView*>() != nullptr; }, 15000));
    auto* completed = window.findChild<PaymentFlowSettlementCompletedView*>();
    ASSERT_TRUE(completed->isFullySettled());
    EXPECT_EQ(caseRow(kToBill).value("paymentState", ""), "PAID") << "read back after the payment";
    GlobalButton* handOut = nullptr;
    // The button may be created before it is shown, so it must be visible as well as present.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            handOut = window.findChild<GlobalButton*>(QStringLiteral("handOut") + kToBill);
            return handOut && handOut->isVisible();
        },
        10000));
    EXPECT_EQ(handOut->text(), QStringLiteral("Mark service order S-5103 as Levert"));
    EXPECT_EQ(handOut->shortcutHint(), ShortcutConfig(Qt::Key_U, true).label());
    // The shortcut is sent to the focused widget, so the focus must be in the completed view
    // before Ctrl+U is pressed.
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::settleLayouts();
    test::pumpEvents(600);
    test::screenshot(&window, QStringLiteral("service-hand-out-e2e-completed-view"));

    // Taken before the shortcut, so that only the events written by this hand-out make the
    // difference.
    const int before = statusEventsOf(kToBill);
    test::tap(Qt::Key_U, Qt::ControlModifier);
    // The store warns before a case is finished; the payment cannot be left meanwhile.
    QWidget* confirm = nullptr;
    // Buttons of this name may stand hidden in the window, so the visible one is sought and the
    // wait goes on until there is one.
    ASSERT_TRUE(test::pumpUntil([&] {
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
            if (w->isVisible())
                confirm = w;
        return confirm != nullptr;
    }));
    // The payment is held open while the question stands unanswered; further down the test waits
    // until it is released again.
    EXPECT_TRUE(view()->flow()->exitBlocked());
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow(kToBill).value("serviceState", "") == "COMPLETE"; }, 15000));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window.findChild<QWidget*>(QStringLiteral("handedOut") + kToBill) != nullptr; }, 10000));
    EXPECT_EQ(statusEventsOf(kToBill), before + 1);
    // The hand-out sets a status as well as a state, and the two have to belong together: COMPLETE
    // with service-status-done.
    EXPECT_EQ(caseRow(kToBill).value("serviceStatusUid", ""), "service-status-done");
    ASSERT_TRUE(test::pumpUntil([&] { return !view()->flow()->exitBlocked(); }));
    test::settleLayouts();
    test::pumpEvents(600);
    test::screenshot(&window, QStringLiteral("service-hand-out-e2e-completed-handed-out"));
}

// After the paid sale's line is handed out at the counter, the delivery offers the case it bills.
TEST_F(ServiceHandOutPaymentEndToEnd, HandingOutTheSalesOrderOffersTheCaseItBills)
{
    const Order sale =
        runTask(repositories.serviceRepository().createSalesOrderForServiceOrder(kToBill, store, tenant));
    openPayment(sale);
    payCash(sale.orderTotals.grandTotal);
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<PaymentFlowSettlementCompletedView*>() != nullptr; }, 15000));
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The outer optional is filled only when the payment dialog's task has ended, so this waits
    // for the dialog to close, whatever it returned.
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000));
    ASSERT_EQ(caseRow(kToBill).value("serviceState", ""), "READY_FOR_PICKUP") << "nothing handed out yet";
    // The line stands reserved in Storgata's warehouse, as a part sold over the counter would, so
    // the counter hands it out.
    standin::StandinStore& st = h.standin().store();
    // This is a copy of the stored order. The changes to its lines count only once it is put back
    // below.
    auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(sale.orderUid);
    for (auto& line : wire.items) {
        line.reservationType = api::SalesReservationTypeENUM::warehouse;
        line.warehouseUid = QStringLiteral("warehouse-demo-1");
        line.warehouseName = QStringLiteral("Storgata Lager");
        // The whole ordered quantity is reserved, so that the line can be delivered in full.
        line.quantityReserved = line.quantityOrdered;
        if (!line.allowedActions.contains(api::AllowedActionENUM::deliver))
            line.allowedActions.append(api::AllowedActionENUM::deliver);
    }
    ASSERT_FALSE(wire.items.first().orderReceiptUid.isEmpty()) << "the payment made the receipt";
    // Written before the dialog opens, because the dialog is given the order's uid and not the
    // changed order.
    st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());

    OrderDeliverDialogArgs args{
        {repositories.orderRepository(), repositories.stockRepository(), repositories.warehouseRepository()},
        sale.orderUid,
        store,
        std::nullopt};
    // The handle tells through done whether the delivery has ended, which the test uses both while
    // the hand-out dialog is open and at the very end.
    auto closing = test::start([](QWidget* context, OrderDeliverDialogArgs a) -> QCoro::Task<void> {
        auto opening = OrderDeliverDialog::open(context, std::move(a));
        co_await std::move(opening);
    }(&window, args));
    // The outcome is kept and not asserted at once, so the screenshot is taken even when the field
    // never gets the focus. The assertion after it then names the widget that has the focus
    // instead.
    const bool quantityFocused = test::pumpUntil(
        [&] {
            QWidget* f = QApplication::focusWidget();
            return f && f->objectName() == u"deliverQuantityEdit" && f->isVisible();
        },
        15000);
    test::screenshot(&window, QStringLiteral("service-hand-out-e2e-deliver"));
    ASSERT_TRUE(quantityFocused) << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->objectName().toStdString()
                                         : "");
    // Backspace comes first so that the typed figure does not land behind one already there: a 1
    // typed after a 1 would read 11.
    test::tap(Qt::Key_Backspace);
    test::typeText(QStringLiteral("1"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The hand-out dialog of the billed case, "Finished" focused; Ctrl+U hands it out.
    ServiceOrderHandOutDialog* handOut = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            handOut = window.findChild<ServiceOrderHandOutDialog*>();
            return handOut && handOut->isVisible()
                && window.findChild<GlobalButton*>(QStringLiteral("handOut") + kToBill) != nullptr;
        },
        15000));
    EXPECT_EQ(window.findChild<GlobalButton*>(QStringLiteral("handOut") + kToBill)->text(),
              QStringLiteral("Mark service order S-5103 as Levert"));
    // The delivery's task is still running here: it does not end until the hand-out dialog that
    // follows it is closed.
    EXPECT_FALSE(closing.done());
    // The focus is on the button that finishes the dialog, so this also shows that Ctrl+U works
    // from there without moving to the hand-out button.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == handOut->doneButton(); }));
    test::tap(Qt::Key_U, Qt::ControlModifier);
    QWidget* confirm = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
            if (w->isVisible())
                confirm = w;
        return confirm != nullptr;
    }));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow(kToBill).value("serviceState", "") == "COMPLETE"; }, 15000));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window.findChild<QWidget*>(QStringLiteral("handedOut") + kToBill) != nullptr; }, 10000));
    // This is the total and not a difference. It holds because the demo case starts without a
    // status change, and neither the billing, the payment nor the delivery of the order writes
    // one.
    EXPECT_EQ(statusEventsOf(kToBill), 1);
    const auto delivered = st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(sale.orderUid);
    ASSERT_TRUE(delivered);
    // The order is read from the table again after the delivery. The quantity typed was 1, so the
    // first line must have been ordered with a quantity of 1.
    EXPECT_EQ(delivered->items.first().quantityDelivered, delivered->items.first().quantityOrdered);
    // After the hand-out the focus is back on the finishing button. Ctrl+Enter then closes the
    // dialog, and with it the delivery's task comes to its end.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == handOut->doneButton(); }));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return closing.done(); }, 10000));
}

} // namespace service_hand_out_payment_e2e
